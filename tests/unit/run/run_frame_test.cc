#include "services/run/run_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/run/error_report.h"
#include "services/text/text.h"
#include "services/text/text_operations.h"
#include "tests/support/program_rig.h"

namespace services {
namespace {

struct Variables {
  Text name;
  float count = 0;
};

/// A small program over the run frame: its lines are given by each test.
class RunFrameTest : public ::testing::Test {
 protected:
  ErrorChannel errors;
  TextStorage texts{errors};
  fakes::ProgramRig rig;
  Console console{errors, texts, rig.display, rig.keyboard, rig.timer};
  Files files{errors, texts, console, rig.files, rig.printers, rig.serial_ports};
  RunFrame frame{errors, console, files};
  Variables variables;
  std::vector<int16_t> lines_run;

  std::string screen() const { return rig.screen(); }
  NumberedLine report_line() {
    return {99, [this] {
              lines_run.push_back(99);
              print_error_report(errors, console);
              return kNextLine;
            }};
  }
  NumberedLine end_line() {
    return {9999, [this]() -> int16_t { frame.end_run(); }};
  }
};

TEST_F(RunFrameTest, StartRunResetsVariablesAndRunState) {
  variables.name = texts.make("old");
  variables.count = 7;
  errors.set_current_line(5);
  frame.arm_error_trap(99);
  frame.start_run(variables);
  EXPECT_EQ(variables.name.bytes(), "");
  EXPECT_EQ(variables.count, 0);
  EXPECT_EQ(texts.bytes_in_use(), 0u);
  EXPECT_EQ(errors.error_code(), 0);
  EXPECT_FALSE(frame.in_trap());
}

TEST_F(RunFrameTest, RaisedErrorGoesToTheTrapWithTheFailingLine) {
  const NumberedLine lines[] = {
      {0,
       [this] {
         frame.start_run(variables);
         frame.arm_error_trap(99);
         console.clear_screen();
         return kNextLine;
       }},
      {40,
       [this]() -> int16_t {
         lines_run.push_back(40);
         variables.name = texts.make("kept");
         console.set_cursor(26, 1);  // raises 5
         lines_run.push_back(-40);   // never resumed
         return kNextLine;
       }},
      {50,
       [this] {
         lines_run.push_back(50);
         return kNextLine;
       }},
      report_line(),
      end_line(),
  };
  const RunOutcome outcome = frame.run(lines);
  EXPECT_EQ(lines_run, (std::vector<int16_t>{40, 99}));
  EXPECT_EQ(outcome, (RunOutcome{.ending = RunOutcome::Ending::error_report,
                                 .error_code = 5,
                                 .error_line = 40,
                                 .came_from_line = 99}));
  EXPECT_EQ(rig.report_on_row(1), fakes::ProgramRig::report_text(40, 5)) << screen();
  EXPECT_EQ(variables.name.bytes(), "kept");
  EXPECT_TRUE(rig.display.handed_back());
}

TEST_F(RunFrameTest, SecondErrorInTheTrapGivesTheFatalMessage) {
  const NumberedLine lines[] = {
      {0,
       [this]() -> int16_t {
         frame.start_run(variables);
         frame.arm_error_trap(99);
         console.clear_screen();
         errors.raise_error(53);
       }},
      {99,
       [this]() -> int16_t {
         console.print_number(errors.error_line());
         errors.raise_error(14);
       }},
      end_line(),
  };
  const RunOutcome outcome = frame.run(lines);
  // The code and line of the second error, which the message shows.
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::fatal_error);
  EXPECT_EQ(outcome.error_code, 14);
  EXPECT_EQ(outcome.error_line, 99);
  // The report's start, the screen's new line, then the message; 99 is the second line listed.
  EXPECT_EQ(rig.display.row_text(1).substr(0, 3), " 0 ") << screen();
  EXPECT_EQ(rig.display.row_text(2).substr(0, 24), "Error 14  at pgm-ctr: 1 ") << screen();
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{2, 25})) << screen();
  EXPECT_FALSE(frame.in_trap());
  EXPECT_TRUE(rig.display.handed_back());
}

TEST_F(RunFrameTest, ErrorWithNoTrapArmedGivesTheFatalMessage) {
  const NumberedLine lines[] = {
      {0,
       [this]() -> int16_t {
         frame.start_run(variables);
         console.clear_screen();
         substring(texts, "abc", 0, 1);
         return kNextLine;
       }},
      end_line(),
  };
  const RunOutcome outcome = frame.run(lines);
  EXPECT_EQ(rig.display.row_text(2).substr(0, 22), "Error 5  at pgm-ctr: 0") << screen();
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::fatal_error);
  EXPECT_EQ(outcome.error_code, 5);
  EXPECT_EQ(outcome.error_line, 0);
}

TEST_F(RunFrameTest, EndRunClosesEveryFileAndKeepsWhatWasWritten) {
  const NumberedLine lines[] = {
      {0,
       [this]() -> int16_t {
         frame.start_run(variables);
         files.open_file("out.txt", FileMode::output, 2);
         files.write_text(2, "partial line");
         frame.end_run();
       }},
      {1,
       [this] {
         lines_run.push_back(1);
         return kNextLine;
       }},
  };
  const RunOutcome outcome = frame.run(lines);
  EXPECT_TRUE(lines_run.empty());
  EXPECT_EQ(outcome, RunOutcome{});
  EXPECT_EQ(fakes::TempDirectory::contents_of("OUT.TXT"), "partial line");
  // Nothing is open any more: the number can be opened again.
  files.open_file("again.txt", FileMode::output, 2);
}

TEST_F(RunFrameTest, KeyboardGoneWhileTypingEndsTheRun) {
  const NumberedLine lines[] = {
      {0,
       [this] {
         frame.start_run(variables);
         frame.arm_error_trap(99);
         files.open_file("out.txt", FileMode::output, 2);
         files.write_text(2, "kept");
         console.read_input_line("? ", false, false);  // no keys: the keyboard is gone
         lines_run.push_back(0);
         return kNextLine;
       }},
      report_line(),
      end_line(),
  };
  const RunOutcome outcome = frame.run(lines);
  EXPECT_TRUE(lines_run.empty());
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::keyboard_gone);
  EXPECT_EQ(fakes::TempDirectory::contents_of("OUT.TXT"), "kept");
  EXPECT_TRUE(rig.display.handed_back());
}

TEST_F(RunFrameTest, EndRunNamesTheLineThatLedToIt) {
  const NumberedLine lines[] = {
      {0,
       [this] {
         frame.start_run(variables);
         frame.arm_error_trap(99);
         return kNextLine;
       }},
      {10, [] { return int16_t{30}; }},
      {20, [] { return int16_t{9999}; }},
      {30, [] { return int16_t{20}; }},
      report_line(),
      end_line(),
  };
  const RunOutcome outcome = frame.run(lines);
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::end_run);
  EXPECT_EQ(outcome.came_from_line, 20);
  EXPECT_EQ(outcome.error_code, 0);
  EXPECT_TRUE(lines_run.empty());
}

TEST_F(RunFrameTest, PendingNumericErrorIsRaisedAtTheStatementEnd) {
  const NumberedLine lines[] = {
      {0,
       [this] {
         frame.start_run(variables);
         frame.arm_error_trap(99);
         console.clear_screen();
         return kNextLine;
       }},
      {25,
       [this] {
         errors.to_character_position(40000.0f);
         errors.check_statement_end();
         return kNextLine;
       }},
      report_line(),
      end_line(),
  };
  frame.run(lines);
  EXPECT_EQ(rig.report_on_row(1), fakes::ProgramRig::report_text(25, 6)) << screen();
}

}  // namespace
}  // namespace services
