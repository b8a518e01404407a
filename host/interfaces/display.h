#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace host {

inline constexpr int kScreenRows = 25;
inline constexpr int kWideScreenColumns = 80;
inline constexpr int kNarrowScreenColumns = 40;

/// Light grey on black, the only attribute the system writes.
inline constexpr uint8_t kNormalAttribute = 7;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kNormalAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// Row and column, both counted from 1.
struct ScreenPosition {
  int16_t row = 1;
  int16_t column = 1;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

using ScreenCells = std::array<std::array<Cell, kWideScreenColumns>, kScreenRows>;
/// A set of rows: bit 0 is row 1.
using ScreenRows = std::bitset<kScreenRows>;

/// What the display is shown after each console operation.
struct ScreenFrame {
  int columns;  // 80 or 40; cells beyond it are not part of the screen
  const ScreenCells& cells;
  ScreenPosition cursor;
  bool typing;  // the operator is typing: the cursor must be visible
  int beeps;    // 07h bytes written by the operation
  /// The rows whose cells the operations since the previous frame may have changed; no other
  /// row changed.
  ScreenRows changed_rows = {};
  /// The cell writes wait for the retrace (chosen at start; a terminal has none to wait for).
  bool waits_for_retrace = false;
};

/// The PC text display: its mode is found at start and never changed.
class Display {
 public:
  virtual ~Display() = default;
  /// 80 or 40, the column count of the text mode in force.
  virtual int columns() const = 0;
  /// Where the previous program left the cursor.
  virtual ScreenPosition cursor_at_start() const = 0;
  /// A colour adapter without EGA or VGA, whose cell writes may wait for the retrace.
  virtual bool plain_colour_adapter() const = 0;
  /// Brings the display up to date with `frame`.
  virtual void show(const ScreenFrame& frame) = 0;
  /// End of the run: the display is left showing the last frame, cursor and shape as found.
  virtual void hand_back() = 0;
};

}  // namespace host
