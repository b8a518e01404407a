#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every sequence the terminal is sent, and the replies it is asked for. Nothing else in the
// program writes an escape or any other control byte to the terminal.
namespace host::escape {

/// Asks where the cursor stands; the reply is ESC [ row ; column R.
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";
/// Asks what the terminal is; its reply ESC [ ? ... c comes after the cursor report.
inline constexpr std::string_view kAskDeviceAttributes = "\x1b[c";
/// The normal attribute: light grey on black, set before any cell is drawn.
inline constexpr std::string_view kLightGreyOnBlack = "\x1b[0;37;40m";
/// The whole terminal blanked, beyond the screen's corner too, in the colours set before it.
inline constexpr std::string_view kEraseTerminal = "\x1b[2J";
/// The terminal's own colours, at every ending.
inline constexpr std::string_view kResetColours = "\x1b[0m";
/// Cursor visible, while the operator types and at every ending.
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
/// The speaker's beep.
inline constexpr char kBell = '\a';

/// Absolute cursor move, ESC [ row ; column H, both counted from 1.
void append_cursor_move(std::string& out, int row, int column);
/// The most bytes a cursor move within 999 rows and columns takes.
inline constexpr std::size_t kMostCursorMoveBytes = 10;
/// The same move written at `out`, which has room for kMostCursorMoveBytes; the end of it.
/// Rows and columns from 1 to 999. Async-signal-safe.
char* put_cursor_move(char* out, int row, int column);

// The bytes of a sequence the terminal sends after ESC [ or ESC O: parameters and intermediates,
// then the final byte that ends it.
inline bool is_parameter_or_intermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
inline bool is_final(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace host::escape
