#include "command_line/run_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace command_line {
namespace {

using services::RunOutcome;
using Ending = RunOutcome::Ending;

constexpr ProgramFacts kWithMessage{
    .name = "gpnconv",
    .extension = ".GPN",
    .summary = "",
    .normal_end = "",
    .message_line = 10,
    .message_meaning = "check the source file",
};
constexpr ProgramFacts kWithoutMessage{
    .name = "genconv", .extension = ".GEN", .summary = "", .normal_end = ""};

struct ReportCase {
  const char* what;
  ProgramFacts program;
  RunOutcome outcome;
  RunNames names;
  int status;
  std::string line;
};

void PrintTo(const ReportCase& c, std::ostream* out) {
  *out << c.what;
}

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, GivesTheStatusAndTheLine) {
  const ReportCase& c = GetParam();
  const RunReport report = report_of(c.program, c.outcome, c.names);
  EXPECT_EQ(report.status, c.status);
  EXPECT_EQ(report.line, c.line);
}

const RunNames kNames{"survey.gpn", "out/survey.gpn", false};
const RunNames kResultAsked{"survey.gpn", "out/survey.gpn", true};

INSTANTIATE_TEST_SUITE_P(
    Endings, Report,
    testing::Values(
        ReportCase{"normal end",
                   kWithMessage,
                   {.ending = Ending::end_run, .came_from_line = 55, .lines_read = 17},
                   kResultAsked,
                   0,
                   ""},
        ReportCase{"the message, on the line just read",
                   kWithMessage,
                   {.ending = Ending::end_run, .came_from_line = 10, .lines_read = 17},
                   kResultAsked,
                   1,
                   "gpnconv: survey.gpn:17: line 10: check the source file\n"},
        ReportCase{"a program without a message ends normally from any line",
                   kWithoutMessage,
                   {.ending = Ending::end_run, .came_from_line = 10, .lines_read = 3},
                   kResultAsked,
                   0,
                   ""},
        ReportCase{"missing source: no line read, the result not asked for",
                   kWithMessage,
                   {.ending = Ending::error_report, .error_code = 53, .came_from_line = 99},
                   kNames,
                   1,
                   "gpnconv: survey.gpn: error 53 at line 0: the source file does not exist\n"},
        ReportCase{"a result refused names the result",
                   kWithMessage,
                   {.ending = Ending::error_report, .error_code = 76},
                   kResultAsked,
                   1,
                   "gpnconv: out/survey.gpn: error 76 at line 0: the path of a name does not "
                   "exist\n"},
        ReportCase{
            "no end marker: the read that found the end counts",
            kWithoutMessage,
            {.ending = Ending::error_report, .error_code = 62, .error_line = 50, .lines_read = 4},
            kResultAsked,
            1,
            "genconv: survey.gpn:4: error 62 at line 50: the source ends before the end "
            "marker that ends the run\n"},
        ReportCase{
            "disk full names the source line being written",
            kWithMessage,
            {.ending = Ending::error_report, .error_code = 61, .error_line = 40, .lines_read = 2},
            kResultAsked,
            1,
            "gpnconv: survey.gpn:2: error 61 at line 40: the disk is full (or a file-size "
            "limit is reached) while the result is written\n"},
        ReportCase{"standard input and output by name",
                   kWithMessage,
                   {.ending = Ending::error_report, .error_code = 75},
                   {"-", "-", true},
                   1,
                   "gpnconv: standard output: error 75 at line 0: access denied: a directory "
                   "named as source or result, a result that cannot be written, or a result that "
                   "is the source file itself under another spelling or link\n"},
        ReportCase{"standard input with its line",
                   kWithMessage,
                   {.ending = Ending::end_run, .came_from_line = 10, .lines_read = 1},
                   {"-", "-", true},
                   1,
                   "gpnconv: standard input:1: line 10: check the source file\n"},
        ReportCase{"control bytes in a name keep the line one line",
                   kWithMessage,
                   {.ending = Ending::error_report, .error_code = 53},
                   {"a\nb\x1b[2J\x7f", "x", false},
                   1,
                   "gpnconv: a?b?[2J?: error 53 at line 0: the source file does not exist\n"},
        ReportCase{
            "the fatal error message",
            kWithMessage,
            {.ending = Ending::fatal_error, .error_code = 14, .error_line = 99, .lines_read = 3},
            kResultAsked,
            1,
            "gpnconv: survey.gpn:3: error 14 at line 99: the storage of text values is "
            "exhausted (and the error report failed)\n"},
        ReportCase{"keys asked for",
                   kWithMessage,
                   {.ending = Ending::keyboard_gone},
                   kNames,
                   1,
                   "gpnconv: survey.gpn: a key was asked for, and there is no keyboard\n"}));

// The meanings are the README's, so that the line and the table a user looks it up in agree.
TEST(Meanings, AreTheReadmesWords) {
  std::ifstream readme(README_PATH);
  ASSERT_TRUE(readme) << README_PATH;
  const std::regex row(R"(^\| ([0-9]+) \| (.*) \|$)");
  std::string line;
  bool in_table = false;
  int rows = 0;
  while (std::getline(readme, line)) {
    if (line.starts_with("## ")) {
      in_table = line == "## What the error codes mean";
    }
    std::smatch match;
    if (in_table && std::regex_match(line, match, row)) {
      std::string words = match[2];
      std::erase(words, '`');
      EXPECT_EQ(meaning_of(static_cast<int16_t>(std::stoi(match[1]))), words) << match[1];
      ++rows;
    }
  }
  EXPECT_GT(rows, 0) << "the README's table of error codes was not found";
}

TEST(Meanings, CodesTheReadmeLeavesOutStillSaySomething) {
  EXPECT_EQ(meaning_of(74), "not the same device");
  EXPECT_EQ(meaning_of(6), "a number overflows");
  EXPECT_FALSE(meaning_of(200).empty());
}

}  // namespace
}  // namespace command_line
