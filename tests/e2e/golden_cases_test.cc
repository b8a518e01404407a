// The case folders of tests/cases replayed under a pseudo-terminal: the real program, the names
// typed as the prompts appear, the screen read off the terminal emulator.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/golden_case.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using fakes::GoldenCase;
using fakes::GoldenEnding;

class GoldenCaseUnderTheTerminal : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenCaseUnderTheTerminal, EndsAsTheCaseSays) {
  const GoldenCase& c = GetParam();
  if (c.answers.size() != 2) {
    GTEST_SKIP() << c.name << ": the terminal harness types a name at each of the two prompts";
  }
  // Comes before the files and the session, because both the case's files and the names typed are
  // relative to the current folder.
  fakes::TempDirectory directory;
  for (const auto& [file, bytes] : c.given) {
    fakes::TempDirectory::write_file(file, bytes);
  }
  faults::Limits limits;
  limits.file_size = c.disk_bytes;
  // Any program name other than "gpnconv" runs genconv.
  PtySession session(
      faults::command(c.program == "gpnconv" ? faults::kGpnconv : faults::kGenconv, limits));
  ASSERT_TRUE(type_names(session, c.answers[0], c.answers[1], faults::kPatience)) << c.name << "\n"
                                                                                  << dump(session);
  const Position cursor{c.cursor_row, c.cursor_column};
  const auto shows_the_case = [&] {
    return session.rows(1, 25) == c.screen && session.cursor() == cursor;
  };
  // Stops at the end of the run as well, so a wrong screen does not cost the full patience. The
  // result is not checked here: the comparisons below report what differs.
  session.pump_until([&] { return shows_the_case() || session.has_ended(); }, faults::kPatience);
  const bool shown_before_the_end = shows_the_case();
  // The start point for the pause check, of use only if the case's screen was seen by now.
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(faults::kPatience))) << c.name;
  if (c.ending.kind == GoldenEnding::Kind::message && shown_before_the_end) {
    // The message stays two seconds (35 ticks at the least) before the run ends.
    EXPECT_GE(std::chrono::steady_clock::now() - shown, 1800ms) << c.name;
  }
  // Read again after the exit, since handing the terminal back must leave the same picture.
  const std::string screen = fakes::screen_difference(c.screen, session.rows(1, 25));
  EXPECT_TRUE(screen.empty()) << c.name << ": " << screen;
  EXPECT_EQ(session.cursor(), cursor) << c.name;
  expect_terminal_left_as_found(session);
  const std::string files = fakes::files_difference(c.files_after(), fakes::files_here());
  EXPECT_TRUE(files.empty()) << c.name << ": the files differ\n" << files;
}

// The case folders are read before the first test runs, so a new folder becomes a test without a
// change here. Its test name must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseUnderTheTerminal,
                         ::testing::ValuesIn(fakes::read_golden_cases(CASES_DIR)),
                         [](const auto& info) { return fakes::test_name_of(info.param); });

}  // namespace
}  // namespace e2e
