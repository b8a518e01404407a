/*
 * Runs small listings through a RunFrame and checks which lines ran, what the screen shows and
 * which RunOutcome comes back. A listing pairs rising line numbers with methods of the fixture;
 * each method returns the next place to go, or leaves by raising an error or ending the run. The
 * first line normally starts the run, which resets variables and trap, and then arms the trap
 * again if one is wanted. Methods record their line in lines_run, so a test can tell a line that
 * ran from one that was skipped. Static assertions cover the listings and jumps that must not
 * compile.
 */
#include "services/run/run_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "services/run/error_report.h"
#include "services/run/listing.h"
#include "services/text/text.h"
#include "services/text/text_operations.h"
#include "tests/support/program_rig.h"
#include "tests/support/test_services.h"

namespace services {
namespace {

// Handed to start_run, which puts both members back to empty and zero; a text and a number are
// here so that both kinds of reset can be seen.
struct Variables {
  Text name;
  float count = 0;
};

/// A small program over the run frame: the lines its listings below are made of.
struct RunFrameTest : public ::testing::Test {
  // The order of these members matters, as they are initialised from top to bottom: the services
  // are built over the rig's devices, the references bind to the services, and the frame takes
  // those references.
  fakes::ProgramRig rig;
  fakes::TestServices assembly{rig.devices()};
  ErrorChannel& errors = assembly.errors;
  TextStorage& texts = assembly.texts;
  Console& console = assembly.console;
  Files& files = assembly.files;
  RunFrame frame{errors, console, files};
  Variables variables;
  std::vector<int16_t> lines_run;

  std::string screen() const { return rig.screen(); }

  /// Runs `listing`, whose trap is its line 99.
  template <std::size_t N>
  RunOutcome run(const Listing<RunFrameTest, N>& listing) {
    trap = Jump{listing.place_of(99)};
    return frame.run(listing, *this);
  }
  Jump trap = kNextLine;

  // The trap is armed after start_run because starting a run drops the trap armed before it. The
  // cleared screen lets the tests find the report on row 1.
  Jump start_with_trap() {
    frame.start_run(variables);
    frame.arm_error_trap(trap);
    console.clear_screen();
    return kNextLine;
  }
  Jump start_without_trap() {
    frame.start_run(variables);
    console.clear_screen();
    return kNextLine;
  }
  /// Notes that the line ran.
  Jump note() {
    // Records the number in the listing, such as 40, not the place of the line in it.
    lines_run.push_back(errors.current_line());
    return kNextLine;
  }
  Jump report() {
    note();
    print_error_report(errors, console);
    return kNextLine;
  }
  // end_run does not return, so no Jump is needed.
  [[noreturn]] Jump end() { frame.end_run(); }

  Jump keep_a_name_then_fail() {
    note();
    // Assigned before the failure, so a test can check that the variable outlives the error and
    // the trap.
    variables.name = texts.make("kept");
    console.set_cursor(26, 1);  // raises 5
    // The raise above leaves the method. A -1 in lines_run would show that it had come back.
    lines_run.push_back(-1);    // never resumed
    return kNextLine;
  }
  [[noreturn]] Jump raise_missing_file() { errors.raise_error(53); }
  [[noreturn]] Jump fail_in_the_report() {
    // Gives the line of the first error, so the screen has the start of a report before the second
    // error strikes.
    console.print_number(errors.error_line());
    errors.raise_error(14);
  }
  Jump take_a_substring_from_0() {
    // Positions in a text count from 1, so a start of 0 raises error 5.
    assign_substring(texts, variables.name, "abc", 0, 1);
    return kNextLine;
  }
  [[noreturn]] Jump write_part_of_a_line_and_end() {
    files.open_file("out.txt", FileMode::output, 2);
    // No line end is written and the file is not closed here, which leaves both to end_run.
    files.write_text(2, "partial line");
    frame.end_run();
  }
  Jump write_then_wait_for_keys() {
    files.open_file("out.txt", FileMode::output, 2);
    files.write_text(2, "kept");
    console.read_input_line("? ", false, false);  // no keys: the keyboard is gone
    note();
    return kNextLine;
  }
  Jump overflow_a_position() {
    // 40000 is above 32767, the largest 16-bit signed value. The conversion only notes the error,
    // and the check at the statement end raises it as error 6.
    errors.to_character_position(40000.0f);
    errors.check_statement_end();
    return kNextLine;
  }
  Jump open_two_files() {
    // Two lines, so a third read of file 1 runs past the end.
    fakes::TempDirectory::write_file("IN.TXT", "one\r\ntwo\r\n");
    files.open_file("in.txt", FileMode::input, 1);
    files.open_file("out.txt", FileMode::output, 2);
    return kNextLine;
  }
  Jump read_a_line() {
    files.read_line(1, variables.name);
    return kNextLine;
  }
  Jump write_to_the_source() {
    // File 1 is open for input, so this write raises error 54.
    files.write_text(1, "x");
    return kNextLine;
  }
  Jump open_a_missing_file() {
    files.open_file("nosuch.txt", FileMode::input, 3);
    return kNextLine;
  }
  // Only declared here: the bodies name a listing constant, and that constant takes the address of
  // these methods, so each body has to follow its listing.
  Jump to_the_end_from_the_message();
  Jump to_30();
  Jump to_20();
  Jump to_the_end();
  /// Arms the trap, then starts the run again: the new run has none.
  Jump start_again();
};

constexpr Listing<RunFrameTest, 5> kFailingLine{{{
    {0, &RunFrameTest::start_with_trap},
    {40, &RunFrameTest::keep_a_name_then_fail},
    {50, &RunFrameTest::note},
    {99, &RunFrameTest::report},
    {9999, &RunFrameTest::end},
}}};

TEST_F(RunFrameTest, RaisedErrorGoesToTheTrapWithTheFailingLine) {
  const RunOutcome outcome = run(kFailingLine);
  EXPECT_EQ(lines_run, (std::vector<int16_t>{40, 99}));
  // Error 5 came from the console and no line was read from a file, so both file members stay
  // empty.
  EXPECT_EQ(outcome, (RunOutcome{.ending = RunOutcome::Ending::error_report,
                                 .line = 40,
                                 .error_code = 5,
                                 .file = std::nullopt,
                                 .last_read = std::nullopt}));
  EXPECT_EQ(rig.report_on_row(1), fakes::ProgramRig::report_text(40, 5)) << screen();
  EXPECT_EQ(variables.name.bytes(), "kept");
  EXPECT_TRUE(rig.display.handed_back());
}

TEST_F(RunFrameTest, SecondErrorInTheTrapGivesTheFatalMessage) {
  static constexpr Listing<RunFrameTest, 5> listing{{{
      {0, &RunFrameTest::start_with_trap},
      {1, &RunFrameTest::raise_missing_file},
      {2, &RunFrameTest::note},
      {99, &RunFrameTest::fail_in_the_report},
      {9999, &RunFrameTest::end},
  }}};
  const RunOutcome outcome = run(listing);
  // The code and line of the second error, which the message shows.
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::fatal_error);
  // The second code, 14, replaces the 53 that first led to the trap.
  EXPECT_EQ(outcome.error_code, 14);
  EXPECT_EQ(outcome.line, 99);
  EXPECT_TRUE(lines_run.empty());
  // The report's start, the screen's new line, then the message; 99 is the fourth line listed.
  EXPECT_EQ(rig.display.row_text(1).substr(0, 3), " 1 ") << screen();
  EXPECT_EQ(rig.display.row_text(2).substr(0, 24), "Error 14  at pgm-ctr: 3 ") << screen();
  // The message is 24 characters long with its closing space, so the cursor stands in column 25 of
  // the same row.
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{2, 25})) << screen();
  EXPECT_TRUE(rig.display.handed_back());
}

TEST_F(RunFrameTest, ErrorWithNoTrapArmedGivesTheFatalMessage) {
  static constexpr Listing<RunFrameTest, 3> listing{{{
      {0, &RunFrameTest::start_without_trap},
      {7, &RunFrameTest::take_a_substring_from_0},
      {9999, &RunFrameTest::end},
  }}};
  const RunOutcome outcome = run(listing);
  EXPECT_EQ(rig.display.row_text(2).substr(0, 22), "Error 5  at pgm-ctr: 1") << screen();
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::fatal_error);
  EXPECT_EQ(outcome.error_code, 5);
  // The outcome has the line number, 7, while the message on the screen shows the line's place
  // counted from 0, which is 1.
  EXPECT_EQ(outcome.line, 7);
}

Jump RunFrameTest::start_again() {
  start_with_trap();
  // The variables and the text storage are filled first, so that the second start has something to
  // clear.
  variables.name = texts.make("old");
  variables.count = 7;
  frame.start_run(variables);
  EXPECT_EQ(variables.name.bytes(), "");
  EXPECT_EQ(variables.count, 0);
  // The storage itself is emptied, not just the variable: the 3 bytes of "old" no longer count.
  EXPECT_EQ(texts.bytes_in_use(), 0u);
  EXPECT_EQ(errors.error_code(), 0);
  return kNextLine;
}

TEST_F(RunFrameTest, StartRunResetsVariablesAndRunState) {
  static constexpr Listing<RunFrameTest, 4> listing{{{
      {0, &RunFrameTest::start_again},
      {1, &RunFrameTest::take_a_substring_from_0},
      {99, &RunFrameTest::report},
      {9999, &RunFrameTest::end},
  }}};
  const RunOutcome outcome = run(listing);
  // The trap armed before the second start is gone: no report, the fatal message.
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::fatal_error);
  EXPECT_TRUE(lines_run.empty());
  EXPECT_EQ(rig.display.row_text(2).substr(0, 22), "Error 5  at pgm-ctr: 1") << screen();
}

TEST_F(RunFrameTest, EndRunClosesEveryFileAndKeepsWhatWasWritten) {
  static constexpr Listing<RunFrameTest, 2> listing{{{
      {0, &RunFrameTest::write_part_of_a_line_and_end},
      {1, &RunFrameTest::note},
  }}};
  const RunOutcome outcome = run(listing);
  EXPECT_TRUE(lines_run.empty());
  // A default RunOutcome stands for a normal end.
  EXPECT_EQ(outcome, RunOutcome{});
  // Opened as out.txt but found on the disk in upper case, since the services upper-case the name.
  EXPECT_EQ(fakes::TempDirectory::contents_of("OUT.TXT"), "partial line");
  // Nothing is open any more: the number can be opened again.
  files.open_file("again.txt", FileMode::output, 2);
}

TEST_F(RunFrameTest, KeyboardGoneWhileTypingEndsTheRun) {
  static constexpr Listing<RunFrameTest, 3> listing{{{
      {0, &RunFrameTest::write_then_wait_for_keys},
      {99, &RunFrameTest::report},
      {9999, &RunFrameTest::end},
  }}};
  const RunOutcome outcome = run(listing);
  // Empty because neither the note after the input nor the report ran: the wait for a key does not
  // return when the keyboard is gone.
  EXPECT_TRUE(lines_run.empty());
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::keyboard_gone);
  EXPECT_EQ(outcome.line, 0);
  // What was written before the wait reaches the disk, though the program did not close the file.
  EXPECT_EQ(fakes::TempDirectory::contents_of("OUT.TXT"), "kept");
  EXPECT_TRUE(rig.display.handed_back());
}

constexpr Listing<RunFrameTest, 7> kJumping{{{
    {0, &RunFrameTest::start_with_trap},
    {10, &RunFrameTest::to_30},
    {20, &RunFrameTest::to_the_end},
    {30, &RunFrameTest::to_20},
    {40},
    {99, &RunFrameTest::report},
    {9999, &RunFrameTest::end},
}}};

Jump RunFrameTest::to_30() {
  note();
  return kJumping.line(30);
}
Jump RunFrameTest::to_20() {
  note();
  return kJumping.line(20);
}
Jump RunFrameTest::to_the_end() {
  note();
  return kJumping.line(9999);
}

TEST_F(RunFrameTest, JumpsGoToTheLinesTheyName) {
  const RunOutcome outcome = run(kJumping);
  EXPECT_EQ(lines_run, (std::vector<int16_t>{10, 30, 20}));
  EXPECT_EQ(outcome, RunOutcome{});
}

// A jump is found when the program is compiled: to a line the listing lacks, it does not compile.
template <const auto& listing, int16_t number>
concept jump_compiles = requires {
  typename std::integral_constant<std::size_t, listing.line(number).place>;
};
// A line without statements, such as 40, is a valid target. The refused numbers are 25, between
// two lines, and 10000, past the last one.
static_assert(jump_compiles<kJumping, 30> && jump_compiles<kJumping, 40>);
static_assert(!jump_compiles<kJumping, 25> && !jump_compiles<kJumping, 10000>);

// Numbers that do not rise do not make a listing.
template <int16_t first, int16_t second>
concept listing_compiles = requires {
  typename std::integral_constant<std::size_t,
                                  Listing<RunFrameTest, 2>{{{{first}, {second}}}}.lines.size()>;
};
static_assert(listing_compiles<1, 2>);
// Equal numbers are refused as well as falling ones.
static_assert(!listing_compiles<2, 2> && !listing_compiles<3, 2>);

TEST_F(RunFrameTest, RunningPastTheLastLineEndsTheRun) {
  static constexpr Listing<RunFrameTest, 3> listing{{{
      {0, &RunFrameTest::start_with_trap},
      {5},
      {6, &RunFrameTest::note},
  }}};
  const RunOutcome outcome = run(listing);
  EXPECT_EQ(lines_run, (std::vector<int16_t>{6}));
  EXPECT_EQ(outcome, RunOutcome{});
  EXPECT_TRUE(rig.display.handed_back());
}

// The ending names what the listing declares: its message line when that ran, else a normal end.
constexpr Listing<RunFrameTest, 5> kWithMessage{{{
    {0, &RunFrameTest::start_with_trap},
    {10, &RunFrameTest::to_the_end_from_the_message, LineRole::message},
    {20, &RunFrameTest::note},
    {99, &RunFrameTest::report, LineRole::trap},
    {9999, &RunFrameTest::end},
}}};

Jump RunFrameTest::to_the_end_from_the_message() {
  note();
  return kWithMessage.line(9999);
}

TEST_F(RunFrameTest, TheMessageLineEndsTheRunAsTheListingDeclaresIt) {
  const RunOutcome outcome = run(kWithMessage);
  EXPECT_EQ(lines_run, (std::vector<int16_t>{10}));
  EXPECT_EQ(outcome, (RunOutcome{.ending = RunOutcome::Ending::message,
                                 .line = 10,
                                 .error_code = 0,
                                 .file = std::nullopt,
                                 .last_read = std::nullopt}));
  static_assert(kWithMessage.trap() == kWithMessage.line(99));
}

// A listing whose line 1 opens IN.TXT (two lines) as file 1 and OUT.TXT as file 2, then runs
// `first`, `second` and `third` as its lines 10, 20 and 30.
using Statement = Jump (RunFrameTest::*)();
// A slot left at nullptr becomes a line without statements, so a case with one or two statements
// runs on through the rest to the end.
template <Statement first, Statement second = nullptr, Statement third = nullptr>
constexpr Listing<RunFrameTest, 7> kAfterOpening{{{
    {0, &RunFrameTest::start_with_trap},
    {1, &RunFrameTest::open_two_files},
    {10, first},
    {20, second},
    {30, third},
    {99, &RunFrameTest::report, LineRole::trap},
    {9999, &RunFrameTest::end},
}}};

struct FileEndingCase {
  const char* what;
  // A plain function pointer, because the statements of kAfterOpening are template arguments: each
  // case names its own listing at compile time inside a lambda without captures.
  RunOutcome (*run)(RunFrameTest&);
  RunOutcome outcome;
};

void PrintTo(const FileEndingCase& c, std::ostream* out) {
  *out << c.what;
}

// RunFrameTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileEnding : public RunFrameTest, public testing::WithParamInterface<FileEndingCase> {};

// The file a failure concerns is the one whose operation raised it; the last line read is
// counted from 1 in its own file, a read that failed not counted.
TEST_P(FileEnding, NamesTheFileOperationThatRaisedItAndTheLastLineRead) {
  EXPECT_EQ(GetParam().run(*this), GetParam().outcome);
}

using Ending = RunOutcome::Ending;

INSTANTIATE_TEST_SUITE_P(
    RunFrame, FileEnding,
    testing::Values(
        FileEndingCase{
            "a read past the end",
            [](RunFrameTest& t) {
              return t.run(kAfterOpening<&RunFrameTest::read_a_line, &RunFrameTest::read_a_line,
                                         &RunFrameTest::read_a_line>);
            },
            {Ending::error_report, 30, 62, FileConcerned{1, FileOperation::read}, LineRead{1, 2}}},
        FileEndingCase{
            "a write to the file open for input",
            [](RunFrameTest& t) {
              // The one read worked and the write failed, so the file concerned is 1 with a write,
              // and the last line read is still 1.
              return t.run(
                  kAfterOpening<&RunFrameTest::read_a_line, &RunFrameTest::write_to_the_source>);
            },
            {Ending::error_report, 20, 54, FileConcerned{1, FileOperation::write}, LineRead{1, 1}}},
        FileEndingCase{
            "an open that fails",
            [](RunFrameTest& t) {
              // File 3 is named although it was not opened, and there is no last line, as nothing
              // was read from file 1.
              return t.run(kAfterOpening<&RunFrameTest::open_a_missing_file>);
            },
            {Ending::error_report, 10, 53, FileConcerned{3, FileOperation::open}, std::nullopt}},
        FileEndingCase{"a failure of no file operation after one that worked",
                       [](RunFrameTest& t) {
                         return t.run(kAfterOpening<&RunFrameTest::read_a_line,
                                                    &RunFrameTest::take_a_substring_from_0>);
                       },
                       {Ending::error_report, 20, 5, std::nullopt, LineRead{1, 1}}},
        FileEndingCase{"a failure of no file operation after one that failed, in the trap",
                       [](RunFrameTest& t) {
                         static constexpr Listing<RunFrameTest, 4> listing{{{
                             {0, &RunFrameTest::start_with_trap},
                             {1, &RunFrameTest::open_a_missing_file},
                             {99, &RunFrameTest::fail_in_the_report, LineRole::trap},
                             {9999, &RunFrameTest::end},
                         }}};
                         return t.run(listing);
                       },
                       {Ending::fatal_error, 99, 14, std::nullopt, std::nullopt}}));

// A listing has at most one line of each role, and a trap to arm only if it lists one.
template <LineRole first, LineRole second>
concept roles_compile = requires {
  typename std::integral_constant<
      std::size_t,
      Listing<RunFrameTest, 2>{{{{1, nullptr, first}, {2, nullptr, second}}}}.lines.size()>;
};
// One line of each role may stand together; two of the same role do not compile.
static_assert(roles_compile<LineRole::message, LineRole::trap>);
static_assert(!roles_compile<LineRole::message, LineRole::message>);
static_assert(!roles_compile<LineRole::trap, LineRole::trap>);
template <const auto& listing>
concept trap_compiles = requires {
  typename std::integral_constant<std::size_t, listing.trap().place>;
};
static_assert(trap_compiles<kWithMessage> && !trap_compiles<kJumping>);

TEST_F(RunFrameTest, PendingNumericErrorIsRaisedAtTheStatementEnd) {
  static constexpr Listing<RunFrameTest, 4> listing{{{
      {0, &RunFrameTest::start_with_trap},
      {25, &RunFrameTest::overflow_a_position},
      {99, &RunFrameTest::report},
      {9999, &RunFrameTest::end},
  }}};
  run(listing);
  EXPECT_EQ(rig.report_on_row(1), fakes::ProgramRig::report_text(25, 6)) << screen();
}

}  // namespace
}  // namespace services
