// Sources that are hard to read, through the real gpnconv: long lines, NUL bytes, end-of-file
// marks, no line end at all, LF alone. Each gives what the reading rules say, with the terminal
// left as it was found.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/faults/program_session.h"
#include "tests/support/program_rig.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using namespace std::string_literals;
using e2e::dump;

struct ContentCase {
  const char* name;
  std::string source;
  std::string result;
  std::optional<int> report_line;  // a report of 62 on this line; none: no report
  bool message;                    // the request to check the source, at row 13
};

// The case by name in test listings.
void PrintTo(const ContentCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(HostileContent, GivesWhatTheRulesSay) {
  const ContentCase& c = GetParam();
  fakes::TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", c.source);
  e2e::PtySession session({kGpnconv});
  ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
  EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(kPatience))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), c.result);
  EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), c.source);
  const std::vector<int> reports = report_rows(session);
  if (c.report_line) {
    ASSERT_EQ(reports.size(), 1u) << dump(session);
    EXPECT_EQ(session.rows(reports[0], reports[0]).front(),
              fakes::ProgramRig::report_text(*c.report_line, 62));
  } else {
    EXPECT_TRUE(reports.empty()) << dump(session);
  }
  // The message stands alone on row 13, from column 10.
  const std::vector<std::string> message{c.message ? "         Проверьте исходный файл" : ""};
  EXPECT_EQ(session.rows(13, 13), message) << dump(session);
  e2e::expect_terminal_left_as_found(session);
}

const std::string k300 = std::string(300, '3');

INSTANTIATE_TEST_SUITE_P(
    Sources, HostileContent,
    ::testing::Values(
        // 255 bytes make the first line; the other 53 digits, without a blank, the message.
        ContentCase{"LongLine", "  1  2  " + k300 + "\r\nEND\r\n",
                    "  1  2  " + k300.substr(0, 247) + "\r\n", std::nullopt, true},
        ContentCase{"NulFields", "  \0\0\0  \0.\0\0\0  \0\r\nEND\r\n"s,
                    "  \0\0\0  \0\0\0\0.  \0\r\nEND\r\n"s, std::nullopt, false},
        ContentCase{"LineOfNuls", std::string(200, '\0') + "\r\nEND\r\n", "", std::nullopt, true},
        ContentCase{"MarkBeforeTheEnd", "  1  2  3\r\n\x1A  4  5  6\r\nEND\r\n", "  1  2  3\r\n", 1,
                    false},
        ContentCase{"LineOfMarks", "\x1A\x1A\x1A\r\nEND\r\n", "", 1, false},
        ContentCase{"NoLineEndAtAll", "  1  2.5000  3", "  1  2500.0  3\r\n", 1, false},
        ContentCase{"LineFeedsOnly", "  1  2  3\n  4  5  6\nEND\n", "  1  2  3\n\r\n", 1, false}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
