/*
 * Checks a terminal session after its program has run, comparing modes, the transcript of bytes
 * and the emulator's state with those of a terminal left alone. The three are looked at separately
 * because a change may show in one and not in the others. The expectations are not fatal, so one
 * failing run can report several differences.
 */
#include "tests/support/terminal_checks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

namespace e2e {

std::string dump(const PtySession& session) {
  std::string screen = "cursor " + std::to_string(session.cursor().row) + "," +
                       std::to_string(session.cursor().column) + "\n";
  for (int row = 1; row <= session.rows(); ++row) {
    screen += "|" + session.row_text(row) + "|\n";
  }
  return screen;
}

// Goes field by field, since comparing whole structures could take in padding as well; the line
// speeds are left out.
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool exited_with_zero(std::optional<int> status) {
  // A missing status, as after a timeout, counts as failure. So does death by a signal, for which
  // WEXITSTATUS would mean nothing.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void expect_terminal_left_as_found(const PtySession& session) {
  EXPECT_TRUE(same_modes(session.modes(), session.modes_before()));
  // The show-cursor sequence must be the very last output: a single byte after it fails.
  EXPECT_TRUE(session.transcript().ends_with("\x1b[?25h"));
  EXPECT_EQ(first_unexpected_control(session.transcript()), std::nullopt);
  EXPECT_EQ(session.lines_scrolled_off(), 0);
  EXPECT_TRUE(session.other_properties_set().empty()) << "title, modes or mouse changed";
  EXPECT_TRUE(session.cursor_visible());
  // Named copies, because the macros below need an address and the getters return by value.
  const VTermColor foreground = session.pen_foreground();
  const VTermColor background = session.pen_background();
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&foreground));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&background));
  EXPECT_EQ(first_cell_not_in_default_colours(session), std::nullopt);
}

std::optional<Position> first_cell_not_in_default_colours(const PtySession& session) {
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      const VTermScreenCell cell = session.cell(row, column);
      if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        return Position{row, column};
      }
    }
  }
  return std::nullopt;
}

}  // namespace e2e
