#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/pty_session.h"

namespace e2e {

/// The two prompts as the emulator shows them, in UTF-8.
inline constexpr std::string_view kSourcePrompt = "Имя исходного файла ? ";
inline constexpr std::string_view kResultPrompt = "Имя результирующего файла ? ";

/// The emulator's rows and cursor, for failure messages.
std::string dump(const PtySession& session);
bool same_modes(const termios& a, const termios& b);
bool exited_with_zero(std::optional<int> status);
/// A run ends as it found the terminal: its modes, the emulator's pen and properties, no scroll,
/// only the sequences the programs send, every cell in the terminal's own colours and the
/// cursor shown last.
void expect_terminal_left_as_found(const PtySession& session);
/// The first cell, row by row, whose colours are not the terminal's own.
std::optional<Position> first_cell_not_in_default_colours(const PtySession& session);

}  // namespace e2e
