/*
 * Checks the exit status and the line a user gets after a run. A table feeds outcomes, file names
 * and failure causes to the report and compares whole lines, so wording, punctuation and the final
 * newline are all fixed. Two kinds of line number meet here: the program's own, shown in the
 * closing parenthesis, and that of the source line last read, which locates the trouble in the
 * input. Separate tests cover a cause found in the source's bytes, an empty name, which needs no
 * run outcome, and the words for error codes.
 */
#include "command_line/run_report.h"

#include <gtest/gtest.h>

#include <string>

namespace command_line {
namespace {

using services::RunOutcome;
using Ending = RunOutcome::Ending;

// message_meaning is the text expected back when a run ends with its own message. normal_end can
// stay empty because a normal end produces no line.
constexpr ProgramFacts kGpnconv{
    .name = "gpnconv",
    .extension = ".GPN",
    .normal_end = "",
    .message_meaning = "check the source file",
};

struct ReportCase {
  const char* what;
  RunOutcome outcome;
  RunNames names;
  host::FailureCause cause;
  std::string line;  // empty: a normal end, status 0
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case, so it
// must stay in the namespace of ReportCase. Without it the parameter would be printed as raw
// bytes.
void PrintTo(const ReportCase& c, std::ostream* out) {
  *out << c.what;
}

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, GivesTheStatusAndTheLine) {
  const ReportCase& c = GetParam();
  const RunReport report = report_of(kGpnconv, c.outcome, c.names, c.cause);
  // The expected line decides the expected status, so a row needs no status of its own: each
  // ending that produces a line must give 1, whether a message, an error or a lost keyboard.
  EXPECT_EQ(report.status, c.line.empty() ? 0 : 1);
  EXPECT_EQ(report.line, c.line);
}

using host::FailureCause;
using services::FileConcerned;
using services::FileOperation;
using services::LineRead;

// Both names end in survey.gpn, so only the out/ prefix shows in an expected line that the result
// was chosen and not the source.
const RunNames kNames{"survey.gpn", "out/survey.gpn"};
// The first number is the file's: 1 is the source and 2 the result. LineRead begins with the same
// number, followed by the line.
constexpr FileConcerned kSourceOpen{1, FileOperation::open};
constexpr FileConcerned kSourceRead{1, FileOperation::read};
constexpr FileConcerned kResultOpen{2, FileOperation::open};
constexpr FileConcerned kResultWrite{2, FileOperation::write};

// The program's line comes before the error code. Both are int16_t, so swapping them would compile
// and only show in the text: error(40, 61, ...) must read "the report shows 40 61".
RunOutcome error(int16_t line, int16_t code, std::optional<FileConcerned> file,
                 std::optional<LineRead> last_read) {
  return {Ending::error_report, line, code, file, last_read};
}

INSTANTIATE_TEST_SUITE_P(
    Endings, Report,
    testing::Values(
        ReportCase{"normal end",
                   {.ending = Ending::normal,
                    .line = 0,
                    .error_code = 0,
                    .file = std::nullopt,
                    .last_read = LineRead{1, 17}},
                   kNames,
                   FailureCause::unknown,
                   ""},
        ReportCase{"the message, on the line last read",
                   {Ending::message, 10, 0, std::nullopt, LineRead{1, 17}},
                   kNames,
                   FailureCause::unknown,
                   "gpnconv: survey.gpn:17: check the source file (the screen shows the message "
                   "of line 10)\n"},
        ReportCase{"a missing source", error(0, 53, kSourceOpen, std::nullopt), kNames,
                   FailureCause::unknown,
                   "gpnconv: survey.gpn: error 53: the source file does not exist (the report "
                   "shows 0 53)\n"},
        ReportCase{"a result refused names the result", error(0, 76, kResultOpen, std::nullopt),
                   kNames, FailureCause::unknown,
                   "gpnconv: out/survey.gpn: error 76: the path of a name does not exist (the "
                   "report shows 0 76)\n"},
        ReportCase{"no end marker: the last line read, not the read that failed",
                   error(50, 62, kSourceRead, LineRead{1, 3}), kNames, FailureCause::unknown,
                   "gpnconv: survey.gpn:3: error 62: the source ends before the end marker that "
                   "ends the run (the report shows 50 62)\n"},
        ReportCase{"an empty source: no line read", error(1, 62, kSourceRead, std::nullopt), kNames,
                   FailureCause::unknown,
                   "gpnconv: survey.gpn: error 62: the source ends before the end marker that "
                   "ends the run (the report shows 1 62)\n"},
        ReportCase{"a write names the result, and the source line being converted",
                   error(40, 61, kResultWrite, LineRead{1, 2}), kNames, FailureCause::unknown,
                   "gpnconv: out/survey.gpn: error 61: the disk is full (or a file-size limit is "
                   "reached) while the result is written (at source line 2; the report shows 40 "
                   "61)\n"},
        ReportCase{"a scan names the source and its line",
                   error(20, 14, std::nullopt, LineRead{1, 5}), kNames, FailureCause::unknown,
                   "gpnconv: survey.gpn:5: error 14: the storage of text values is exhausted (the "
                   "report shows 20 14)\n"},
        ReportCase{"a refusal with its cause", error(0, 75, kResultOpen, std::nullopt), kNames,
                   FailureCause::read_only,
                   "gpnconv: out/survey.gpn: error 75: access denied: it is read-only (the report "
                   "shows 0 75)\n"},
        ReportCase{"a cause belongs to a failed open or write, never to a read",
                   error(1, 72, kSourceRead, LineRead{1, 4}), kNames, FailureCause::read_only,
                   "gpnconv: survey.gpn:4: error 72: a disk media error (an I/O error while "
                   "reading or writing) (the report shows 1 72)\n"},
        ReportCase{"standard output by name, with its cause",
                   error(0, 75, kResultOpen, std::nullopt),
                   {"-", "-"},
                   FailureCause::terminal,
                   "gpnconv: standard output: error 75: access denied: it is a terminal: name a "
                   "file or use a pipe (the report shows 0 75)\n"},
        ReportCase{"standard input with its line",
                   {Ending::message, 10, 0, std::nullopt, LineRead{1, 1}},
                   {"-", "-"},
                   FailureCause::unknown,
                   "gpnconv: standard input:1: check the source file (the screen shows the "
                   "message of line 10)\n"},
        ReportCase{"control bytes in a name keep the line one line",
                   error(0, 53, kSourceOpen, std::nullopt),
                   {"a\nb\x1b[2J\x7f\xC2\x9B", "x"},
                   FailureCause::unknown,
                   "gpnconv: a?b?[2J??: error 53: the source file does not exist (the report "
                   "shows 0 53)\n"},
        ReportCase{"the fatal error message",
                   {Ending::fatal_error, 99, 14, std::nullopt, LineRead{1, 3}},
                   kNames,
                   FailureCause::unknown,
                   "gpnconv: survey.gpn:3: error 14: the storage of text values is exhausted (at "
                   "line 99; the error report failed too)\n"},
        ReportCase{"keys asked for",
                   {Ending::keyboard_gone, 0, 0, std::nullopt, std::nullopt},
                   kNames,
                   FailureCause::unknown,
                   "gpnconv: survey.gpn: a key was asked for at line 0, and there is no "
                   "keyboard\n"}));

// The cause the source's bytes show belongs to an ending that concerns the source, never the
// result's.
TEST(FailureLine, SaysTheCauseTheSourceShows) {
  // Any text would do as the cause: the report is expected to insert it unchanged, so the test can
  // search for it whole.
  const std::string lf = "its lines end in LF alone, which ends no line here";
  // The cause follows the words for code 62 after a colon and stands before the parenthesis, so
  // the numbers still close the line.
  EXPECT_EQ(report_of(kGpnconv, error(1, 62, kSourceRead, LineRead{1, 3}), kNames,
                      FailureCause::unknown, lf)
                .line,
            "gpnconv: survey.gpn:3: error 62: the source ends before the end marker that ends "
            "the run: " +
                lf + " (the report shows 1 62)\n");
  // This outcome has no file set, yet the cause is told: a message ending is about the source, as
  // its last line read shows.
  EXPECT_EQ(report_of(kGpnconv, {Ending::message, 10, 0, std::nullopt, LineRead{1, 2}}, kNames,
                      FailureCause::unknown, lf)
                .line,
            "gpnconv: survey.gpn:2: check the source file: " + lf +
                " (the screen shows the message of line 10)\n");
  // The same cause is passed in, but the failed operation is a write to the result, so it must not
  // appear, even though the outcome still carries a line read from the source.
  EXPECT_EQ(report_of(kGpnconv, error(40, 61, kResultWrite, LineRead{1, 2}), kNames,
                      FailureCause::unknown, lf)
                .line.find(lf),
            std::string::npos);
}

// This report takes only the name's role, which appears in parentheses behind the empty quotes.
// There is no outcome, so the line ends without the numbers of an error report.
TEST(EmptyName, IsCode64AndSaysWhichName) {
  const RunReport report = empty_name_report(kGpnconv, "result");
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.line, "gpnconv: '' (the result): error 64: an empty file name\n");
}

// The words themselves are the table's, which tests/manual/check_error_words.sh holds the README
// and the manual pages to; a code outside it still gets words.
TEST(Meanings, AreTheTablesAndACodeOutsideItStillSaysSomething) {
  // Codes 74 and 6 occur in none of the endings above, so their words are asked for directly.
  EXPECT_EQ(meaning_of(74), "not the same device");
  EXPECT_EQ(meaning_of(6), "a number overflows");
  EXPECT_FALSE(meaning_of(200).empty());
}

}  // namespace
}  // namespace command_line
