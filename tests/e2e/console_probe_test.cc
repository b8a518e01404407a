/*
 * Runs the probe program under a pseudo-terminal, one mode per session, and judges it by what the
 * emulator shows, the terminal's modes and the way the process ends. A test starts a session,
 * waits for a text or cursor position, types or signals, and waits for the end before it looks at
 * the final state. Output arrives at its own pace, so a check on the screen needs a wait or the
 * exit ahead of it. The failed waits that dump the session show the screen as it stood.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/terminal_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = 10s;
const std::string kProbe = CONSOLE_PROBE;
// The typed text begins at column 23, behind the source prompt.

TEST(ConsoleProbe, LineEditorOverTheTerminal) {
  PtySession session({kProbe, "input"});
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  // The text can be on the screen before the cursor has reached its place, so the cursor gets a
  // wait of its own.
  ASSERT_TRUE(session.pump_until([&] { return session.cursor() == Position{1, 23}; }, kTimeout));
  EXPECT_TRUE(session.cursor_visible());
  EXPECT_FALSE(same_modes(session.modes(), session.modes_before())) << "raw while running";
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const VTermScreenCell cell = session.cell(row, column);
      // The colour is a union: `idx` means something only once the colour is known to be an
      // indexed one. An untouched cell in the terminal's default colours fails here.
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg))
          << row << "," << column;
      ASSERT_EQ(cell.fg.indexed.idx, 7) << row << "," << column;
      ASSERT_EQ(cell.bg.indexed.idx, 0) << row << "," << column;
    }
  }

  // 60 characters from column 23 wrap onto row 2; Backspace goes back across the edge.
  const std::string sixty = "012345678901234567890123456789012345678901234567890123456789";
  // Columns 23 to 80 hold 58 characters, so the last two, "89", land on row 2 and the cursor
  // stands behind them at column 3.
  session.type(sixty);
  ASSERT_TRUE(session.pump_until(
      [&] {
        return session.cursor() == Position{2, 3};
      },
      kTimeout))
      << dump(session);
  EXPECT_EQ(session.rows(1, 2), (Rows{std::string(kSourcePrompt) + sixty.substr(0, 58), "89"}))
      << dump(session);
  // DEL and BS both count as Backspace. Three of them leave 57 characters, the last at column 79,
  // so the cursor is back on row 1 at column 80.
  session.type("\x7f\x7f\x08");
  ASSERT_TRUE(session.pump_until(
      [&] {
        return session.cursor() == Position{1, 80};
      },
      kTimeout))
      << dump(session);
  EXPECT_EQ(session.rows(1, 2), (Rows{std::string(kSourcePrompt) + sixty.substr(0, 57), ""}))
      << dump(session);

  // Esc erases everything typed.
  session.type("\x1b");
  ASSERT_TRUE(session.pump_until(
      [&] {
        return session.cursor() == Position{1, 23};
      },
      kTimeout))
      << dump(session);
  // Rows are compared without trailing blanks, which is why the space behind the question mark is
  // not in the expected text.
  EXPECT_EQ(session.rows(1, 2), (Rows{"Имя исходного файла ?", ""})) << dump(session);

  // Arrows, function keys, Tab and Ctrl-C do nothing; then Left arrow removes like Backspace.
  session.type(
      "\x1b[A\x1b[B\x1b[C\x1bOP\x1b[15~\x1b[1;5D\t\x03"
      "abc\x1b[DЖ d\x1bOD\x1bOD");
  // So far "abc" lost its c to Left, "Ж d" was added, and two Lefts in their other form, ESC O D,
  // took the d and the space: "abЖ". With "x " the item is "abЖx ", its trailing space kept.
  session.type("x \r");
  ASSERT_TRUE(session.wait_for_text(20, "[abЖx ]", kTimeout)) << dump(session);
  EXPECT_EQ(session.cursor().row, 20);

  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  expect_terminal_left_as_found(session);
  EXPECT_EQ(session.bells(), 0);
  EXPECT_EQ(session.error_output(), "");
}

TEST(ConsoleProbe, KeysTypedBeforeTheStartRepliesAreKept) {
  PtySession session({kProbe, "input"});
  // Typed with no wait for the prompt, so the keys can arrive among the terminal's replies to the
  // program's start. A wait placed ahead of this line would leave nothing to test.
  session.type("ab");
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("c\r");
  ASSERT_TRUE(session.wait_for_text(20, "[abc]", kTimeout)) << dump(session);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
}

TEST(ConsoleProbe, EveryByteShowsAsItsPcGlyph) {
  PtySession session({kProbe, "glyphs"});
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  // Byte b stands at row 1 + b / 32, column 1 + 2 * (b % 32).
  const std::u32string_view rows[8] = {
      U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  U" !\"#$%&'()*+,-./0123456789:;<=>?",
      U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", U"`abcdefghijklmnopqrstuvwxyz{|}~⌂",
      U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",  U"абвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
      U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  U"рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0",
  };
  for (int row = 0; row < 8; ++row) {
    // Counted in whole characters, since the strings are UTF-32. A glyph left out of the table
    // would otherwise shift the rest and send the loop past the end.
    ASSERT_EQ(rows[row].size(), 32u);
    for (int k = 0; k < 32; ++k) {
      // Byte 65, for example, is row 2, k 1 in the table: "A" at screen row 3, column 3. The
      // column between two glyphs stays free.
      const VTermScreenCell cell = session.cell(row + 1, 1 + 2 * k);
      EXPECT_EQ(cell.chars[0], rows[row][k]) << "byte " << row * 32 + k;
      EXPECT_EQ(cell.width, 1) << "byte " << row * 32 + k;
    }
  }
  EXPECT_EQ(session.cursor(), (Position{10, 1}));
  EXPECT_EQ(session.bells(), 1);
  expect_terminal_left_as_found(session);
}

TEST(ConsoleProbe, FortyColumnsOnASixtyColumnTerminal) {
  PtyOptions sixty_columns;
  sixty_columns.columns = 60;
  PtySession session({kProbe, "input"}, sixty_columns);
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("abcdefghijklmnopqrstu");  // 18 fill row 1 to column 40, 3 wrap
  ASSERT_TRUE(session.pump_until(
      [&] {
        return session.cursor() == Position{2, 4};
      },
      kTimeout))
      << dump(session);
  EXPECT_EQ(session.rows(1, 2), (Rows{std::string(kSourcePrompt) + "abcdefghijklmnopqr", "stu"}))
      << dump(session);
  // Zero means a cell never written; a blank drawn by the program would be a space, 32. The screen
  // must stay within its 40 columns even where the terminal is wider.
  for (int column = 41; column <= 60; ++column) {
    EXPECT_EQ(session.cell(1, column).chars[0], 0u) << "column " << column << " was drawn";
  }
  EXPECT_TRUE(session.row_text(2).starts_with("stu "));
  session.type("\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  EXPECT_EQ(session.lines_scrolled_off(), 0);
}

TEST(ConsoleProbe, PauseLastsTwoSecondsAndLeavesKeysForTheShell) {
  // Taken before the program starts, so the time measured includes the whole pause and the lower
  // bound holds on a slow machine too.
  const auto started = Clock::now();
  PtySession session({kProbe, "pause"});
  ASSERT_TRUE(session.wait_for_text(1, "pause", kTimeout)) << dump(session);
  // The pause does not read the keyboard, so these keys must still be in the terminal's queue
  // after the exit.
  session.type("kept");
  const auto status = session.wait_for_exit(kTimeout);
  const auto elapsed = Clock::now() - started;
  EXPECT_TRUE(exited_with_zero(status));
  // 35 tick periods at the least: 35 * 65536 / 1193180 s.
  EXPECT_GE(elapsed, 1922ms);
  EXPECT_LT(elapsed, 8s);
  const std::string row = session.row_text(2);
  int ticks = 0;
  ASSERT_EQ(std::sscanf(row.c_str(), "ticks %d", &ticks), 1) << dump(session);
  EXPECT_GE(ticks, 35);
  EXPECT_LE(ticks, 40);
  EXPECT_EQ(session.unread_input(), "kept");
  expect_terminal_left_as_found(session);
}

TEST(ConsoleProbe, SigtermDuringInputRestoresTheTerminal) {
  PtySession session({kProbe, "input"});
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.send_signal(SIGTERM);
  const auto status = session.wait_for_exit(kTimeout);
  ASSERT_TRUE(status);
  // This is a wait status: the program has to restore the terminal and then die of the signal
  // itself, not exit with a code of its own.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  expect_terminal_left_as_found(session);
}

// Each signal that stops the run, as the terminal's keys or the shell's `kill` sends it.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, RestoresAndContinueRedraws) {
  PtySession session({kProbe, "input"});
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("ab");
  ASSERT_TRUE(session.wait_for_text(1, "? ab", kTimeout));
  session.send_signal(GetParam());
  // The modes are read only once the process has stopped; earlier they could still be the raw
  // ones.
  ASSERT_TRUE(session.wait_for_stop(kTimeout));
  EXPECT_TRUE(same_modes(session.modes(), session.modes_before()));
  // Wipes the prompt, so that its return after SIGCONT can come only from a redraw.
  session.scribble("\x1b[2J\x1b[H$ ");  // the shell meanwhile

  session.send_signal(SIGCONT);
  ASSERT_TRUE(session.wait_for_text(1, std::string(kSourcePrompt) + "ab", kTimeout))
      << dump(session);
  EXPECT_FALSE(same_modes(session.modes(), session.modes_before()));
  // Completes the "ab" typed before the stop: the line being edited has to survive it.
  session.type("c\r");
  ASSERT_TRUE(session.wait_for_text(20, "[abc]", kTimeout)) << dump(session);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  EXPECT_TRUE(same_modes(session.modes(), session.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(ConsoleProbe, StopSignal, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Gives the name without its prefix, as in "TSTP", which is valid in a
                           // test name.
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(ConsoleProbe, HangUpDuringInputEndsTheRun) {
  PtyOptions nohup;
  nohup.hangup_ignored = true;  // so the keyboard, not the signal, finds the terminal gone
  PtySession session({kProbe, "input"}, nohup);
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  // The probe catches the loss of the keyboard and leaves by its normal path, hence status 0 and
  // no error output.
  session.hang_up();
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  EXPECT_EQ(session.error_output(), "");
}

PtyOptions cursor_left_at_row_5_column_10() {
  PtyOptions options;
  options.emulator_preamble = "\x1b[5;10H";
  return options;
}

TEST(ConsoleProbe, OutputStartsWhereThePreviousProgramLeftTheCursor) {
  PtySession session({kProbe, "start"}, cursor_left_at_row_5_column_10());
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  // Nine blanks put "here" at column 10, where the preamble left the cursor.
  EXPECT_EQ(session.rows(5, 6), (Rows{"         here", ""})) << dump(session);
}

TEST(ConsoleProbe, ATerminalThatDoesNotAnswerDelaysTheStartOnlyBriefly) {
  const auto started = Clock::now();
  PtyOptions silent = cursor_left_at_row_5_column_10();
  silent.emulator_answers = false;
  PtySession session({kProbe, "start"}, silent);
  ASSERT_TRUE(session.wait_for_text(1, "here", kTimeout)) << dump(session);
  // The bound covers process start and the wait for a reply that never comes; the probe then falls
  // back to row 1, column 1, although the cursor was at row 5.
  EXPECT_LT(Clock::now() - started, 4s);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout)));
  EXPECT_TRUE(session.row_text(1).starts_with("here")) << "no answer: row 1, column 1";
}

}  // namespace
}  // namespace e2e
