// The programs in terminals of other sizes than the screen's, resized while they run, refused
// when too small or unable to move the cursor, and the keys a terminal sends around the start.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;
using fakes::TempDirectory;

constexpr auto kTimeout = 10s;
const std::string kGpnconv = GPNCONV;
const std::string kGenconv = GENCONV;
const std::string kSource = "  1001  12.345  100.000\r\nEND\r\n";
const std::string kResult = "  1001  12345.  100000.\r\nEND\r\n";

/// Earlier output in every cell of a `rows` x `columns` terminal, the cursor left low down.
std::string full_of_text(int rows, int columns) {
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    text += "\x1b[" + std::to_string(row) + ";1H" + std::string(columns, '#');
  }
  return text + "\x1b[40;7H";
}

/// Where the screen's 25 x 80 does not reach, the terminal shows nothing.
std::string first_mark_beyond_the_screen(const PtySession& session) {
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = row <= 25 ? 81 : 1; column <= session.columns(); ++column) {
      if (session.cell(row, column).chars[0] != 0 && session.cell(row, column).chars[0] != ' ') {
        return "row " + std::to_string(row) + ", column " + std::to_string(column);
      }
    }
  }
  return "";
}

/// The prompt and what was typed on row 1 and the cursor behind them, as after a repaint.
bool shows_first_prompt_with(PtySession& session, const std::string& typed) {
  const Position behind{1, static_cast<int>(23 + typed.size())};
  return session.pump_until(
      [&] {
        return session.row_text(1).starts_with(std::string(kSourcePrompt) + typed + " ") &&
               session.cursor() == behind;
      },
      kTimeout);
}

TEST(LargeTerminal, ShowsNothingButTheScreenFromTheFirstFrameToTheEnd) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kSource);
  PtyOptions options;
  options.rows = 50;
  options.columns = 132;
  options.emulator_preamble = full_of_text(50, 132);
  PtySession session({kGpnconv}, options);
  ASSERT_TRUE(shows_first_prompt_with(session, "")) << dump(session);
  EXPECT_EQ(first_mark_beyond_the_screen(session), "") << dump(session);
  EXPECT_EQ(session.rows(2, 25), Rows(24, "")) << dump(session);
  session.type("src\r");
  ASSERT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(first_mark_beyond_the_screen(session), "") << dump(session);
  EXPECT_EQ(session.cursor(), (Position{3, 1}));
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), kResult);
  expect_terminal_left_as_found(session);
}

TEST(Resize, AtAPromptRepaintsWithoutAKeyWhateverTheNewSize) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kSource);
  PtySession session({kGpnconv});
  ASSERT_TRUE(shows_first_prompt_with(session, "")) << dump(session);
  session.type("sr");
  ASSERT_TRUE(shows_first_prompt_with(session, "sr")) << dump(session);

  struct Size {
    int rows;
    int columns;
  };
  for (const Size size : {Size{25, 70}, Size{50, 132}, Size{24, 80}, Size{25, 80}}) {
    session.resize(size.rows, size.columns);
    ASSERT_TRUE(shows_first_prompt_with(session, "sr"))
        << size.rows << " x " << size.columns << "\n"
        << dump(session);
    EXPECT_EQ(first_mark_beyond_the_screen(session), "") << dump(session);
  }
  session.type("c\r");
  ASSERT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), kResult);
  expect_terminal_left_as_found(session);
}

/// The message of the pause on row 13 drawn in the run's grey on black, with the cursor behind
/// its line end: drawn during the run, since the end hands the screen back in the terminal's own
/// colours.
bool shows_message_in_run_colours(const PtySession& session) {
  const std::string_view message = "Проверьте исходный файл";
  const std::size_t column = session.row_text(13).find(message);
  if (column == std::string::npos || session.cursor() != Position{14, 1}) {
    return false;
  }
  const VTermScreenCell cell = session.cell(13, 10);
  return VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 7 &&
         VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0;
}

/// One run up to its pause, resized in it. Whether the repaint came before the end; nothing
/// when the pause ended before the resize was seen, which a loaded machine can make happen.
std::optional<bool> repaints_in_the_pause() {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", "  1  2  3\r\nNOSEPARATOR\r\nEND\r\n");
  PtySession session({kGpnconv});
  EXPECT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("src\r");
  EXPECT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  if (!session.pump_until([&] { return shows_message_in_run_colours(session); }, kTimeout)) {
    ADD_FAILURE() << "the pause's message is not shown\n" << dump(session);
    return false;
  }
  session.resize(30, 100);
  const bool repainted = session.pump_until(
      [&] { return shows_message_in_run_colours(session) || session.has_ended(); }, kTimeout);
  const bool before_the_end = repainted && shows_message_in_run_colours(session);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(first_mark_beyond_the_screen(session), "") << dump(session);
  expect_terminal_left_as_found(session);
  if (!before_the_end && session.row_text(1).starts_with(std::string(kSourcePrompt) + "src ")) {
    // The end drew the screen again: the pause may have run out before the resize reached it.
    return std::nullopt;
  }
  return before_the_end;
}

TEST(Resize, DuringThePauseRepaintsBeforeItEnds) {
  // The pause lasts two seconds of the machine's clock; a run that never got to see the resize
  // in it proves nothing either way, so another run is made.
  constexpr int kRuns = 5;
  for (int run = 1; run <= kRuns; ++run) {
    const std::optional<bool> repainted = repaints_in_the_pause();
    if (repainted) {
      EXPECT_TRUE(*repainted) << "not drawn again during the pause (run " << run << ")";
      return;
    }
  }
  ADD_FAILURE() << "in no run was the screen drawn again during the pause: a resize in it is "
                   "drawn only by the end (or each pause ran out first)";
}

struct RefusalCase {
  const char* name;
  int rows;
  int columns;
  std::vector<std::string> command_before;  // what the program is started under
  const char* why;                          // in the line on standard error
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedTerminal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedTerminal, SaysWhyOnOneLineAndEndsWithStatusOneTouchingNothing) {
  const RefusalCase& c = GetParam();
  for (const std::string& program : {kGpnconv, kGenconv}) {
    PtyOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    std::vector<std::string> command = c.command_before;
    command.push_back(program);
    PtySession session(command, options);
    const std::optional<int> status = session.wait_for_exit(kTimeout);
    ASSERT_TRUE(status) << program;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << program << ": " << *status;
    const std::string line = session.error_output();
    const std::string name = program.substr(program.rfind('/') + 1);
    EXPECT_TRUE(line.starts_with(name + ": ")) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
    EXPECT_TRUE(same_modes(session.modes(), session.modes_before())) << program;
    EXPECT_EQ(session.transcript(), "") << program << ": nothing sent to the terminal";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTerminal,
    testing::Values(RefusalCase{"twenty_by_ten", 10, 20, {}, "at least 40 columns and 24 rows"},
                    RefusalCase{"one_column_short", 30, 39, {}, "at least 40 columns and 24 rows"},
                    RefusalCase{"one_row_short", 23, 80, {}, "at least 40 columns and 24 rows"},
                    RefusalCase{"dumb", 25, 80, {"/usr/bin/env", "TERM=dumb"}, "TERM is dumb"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(NoTerminal, SaysWhyOnOneLineAndEndsWithStatusOne) {
  for (const std::string& program : {kGpnconv, kGenconv}) {
    const fakes::Ended run = fakes::run_without_terminal({program}, {}, kTimeout);
    EXPECT_EQ(run.status, 1) << program;
    const std::string name = program.substr(program.rfind('/') + 1);
    EXPECT_TRUE(run.error_output.starts_with(name + ": no terminal to run on (/dev/tty: "))
        << run.error_output;
    EXPECT_TRUE(run.error_output.ends_with("): start it from a terminal\n")) << run.error_output;
  }
}

TEST(SmallestTerminal, FortyByTwentyFourRunsTheNarrowScreen) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GEN", "HEAD\r\n1 2.5\r\nEND\r\nEND\r\n");
  PtyOptions options;
  options.rows = 24;
  options.columns = 40;
  PtySession session({kGenconv}, options);
  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("src\r");
  ASSERT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(session.rows(13, 13), Rows{std::string(19, ' ') + "HEAD"}) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GEN"), "HEAD\r\n1 25.\r\nEND\r\nEND\r\n");
  expect_terminal_left_as_found(session);
}

TEST(Keys, AltWithALetterOrBackspaceChangesNothingAtAPrompt) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kSource);
  PtySession session({kGpnconv});
  ASSERT_TRUE(shows_first_prompt_with(session, "")) << dump(session);
  // Alt+x, Alt+Backspace, Alt+Cyrillic letter, Alt+Enter, each as its terminal sends it.
  session.type("sr\x1bx\x1b\x7f\x1bЖ\x1b\rc");
  ASSERT_TRUE(shows_first_prompt_with(session, "src")) << dump(session);
  session.type("\r");
  ASSERT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), kResult);
}

TEST(Keys, NamesTypedWithEnterBeforeTheStartAreTakenAsTyped) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kSource);
  // The terminal is in its own mode, which turns Enter into LF, while the program is not yet
  // there.
  PtyOptions options;
  options.typed_ahead = "src\rout\r";
  PtySession session({kGpnconv}, options);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_TRUE(session.row_text(1).starts_with(std::string(kSourcePrompt) + "src "))
      << dump(session);
  EXPECT_TRUE(session.row_text(2).starts_with(std::string(kResultPrompt) + "out "))
      << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), kResult);
  EXPECT_TRUE(same_modes(session.modes(), session.modes_before()));
  // Before the program's first frame, the terminal's own echo of what was typed.
  const std::string transcript = session.transcript();
  const std::size_t program_from = transcript.find('\x1b');
  ASSERT_NE(program_from, std::string::npos);
  EXPECT_EQ(first_unexpected_control(transcript.substr(program_from)), std::nullopt);
}

}  // namespace
}  // namespace e2e
