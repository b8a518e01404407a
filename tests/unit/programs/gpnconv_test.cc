#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "gpnconv/gpn_converter.h"
#include "tests/support/program_rig.h"
#include "tests/unit/programs/data_line_tables.h"
#include "tests/unit/programs/disk_full.h"

namespace {

using namespace std::string_literals;
using fakes::ProgramRig;
using fakes::TempDirectory;

class Gpnconv : public ::testing::Test {
 protected:
  /// Converts `source` from SRC.GPN to OUT.GPN; the result's bytes.
  std::string convert(const std::string& source) {
    return rig.convert<gpnconv::GpnConverter>(source, ".GPN");
  }
  std::string screen() const { return rig.screen(); }

  ProgramRig rig;
};

using programs_test::DataLineCase;

class GpnconvDataLine : public Gpnconv, public ::testing::WithParamInterface<DataLineCase> {};

TEST_P(GpnconvDataLine, IsRewrittenFieldByField) {
  const DataLineCase& c = GetParam();
  EXPECT_EQ(convert(c.line + "\r\nEND\r\n"), c.converted + "\r\nEND\r\n") << c.what;
  EXPECT_EQ(rig.display.row_text(3), std::string(80, ' ')) << screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpnconvDataLine,
                         ::testing::ValuesIn(programs_test::gpn_data_lines()));

TEST_F(Gpnconv, EndMarkerIsCopiedAndEndsTheRun) {
  EXPECT_EQ(convert("END of survey 7\r\n  1  2  3\r\n"), "END of survey 7\r\n");
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{3, 1})) << screen();
  EXPECT_EQ(rig.display.row_text(3), std::string(80, ' ')) << screen();
}

TEST_F(Gpnconv, LineWithoutSeparatorShowsTheMessageAndPauses) {
  EXPECT_EQ(convert("  1  2  3\r\n  NOBLANK\r\n  4  5  6\r\nEND\r\n"), "  1  2  3\r\n");
  // "Проверьте исходный файл " in CP866, from column 10 of row 13.
  const std::string message =
      "\x8F\xE0\xAE\xA2\xA5\xE0\xEC\xE2\xA5 \xA8\xE1\xE5\xAE\xA4\xAD\xEB\xA9 "
      "\xE4\xA0\xA9\xAB ";
  EXPECT_EQ(rig.display.row_text(13).substr(9, message.size()), message) << screen();
  EXPECT_EQ(rig.display.row_text(13).substr(0, 9), std::string(9, ' '));
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{14, 1})) << screen();
  EXPECT_EQ(rig.timer.waits(), 36);
}

struct MessageCase {
  const char* what;
  std::string line;
};

void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << c.what;
}

class GpnconvNoSeparator : public Gpnconv, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(GpnconvNoSeparator, EndsTheRunWithTheMessage) {
  EXPECT_EQ(convert(GetParam().line + "\r\nEND\r\n"), "") << GetParam().what;
  EXPECT_EQ(rig.timer.waits(), 36) << GetParam().what;
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{14, 1})) << screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpnconvNoSeparator,
                         ::testing::Values(MessageCase{"single field", "  12.345"},
                                           MessageCase{"blanks then END", "  END"},
                                           MessageCase{"two characters", "ab"},
                                           MessageCase{"empty line", ""},
                                           MessageCase{"tabs only", "  1\t2\t3"}));

struct FailureCase {
  const char* what;
  std::string source;
  int line;
  int code;
  std::string result;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class GpnconvFailure : public Gpnconv, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GpnconvFailure, IsReportedWithLineAndCode) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(convert(c.source), c.result) << c.what;
  EXPECT_EQ(rig.report_on_row(3), ProgramRig::report_text(c.line, c.code)) << c.what << "\n"
                                                                           << screen();
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{4, 1})) << screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpnconvFailure,
                         ::testing::Values(FailureCase{"empty source", "", 1, 62, ""},
                                           FailureCase{"no end marker", "  1  2.5000  3\r\n", 1, 62,
                                                       "  1  2500.0  3\r\n"},
                                           FailureCase{"end of file mark before END",
                                                       "  1  2  3\r\n\x1A"
                                                       "END\r\n",
                                                       1, 62, "  1  2  3\r\n"}));

TEST_F(Gpnconv, MissingSourceIsReportedBeforeTheResultIsMade) {
  TempDirectory::write_file("OUT.GPN", "old result");
  rig.run<gpnconv::GpnConverter>("nosuch", "out");
  EXPECT_EQ(rig.report_on_row(3), ProgramRig::report_text(0, 53)) << screen();
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), "old result");
}

TEST(GpnconvOpening, FailuresAreReportedOnLine0AndLeaveTheSource) {
  struct {
    const char* result;
    int code;
  } const cases[] = {{"nodir/out", 76}, {"src", 75}, {"SRC", 75}, {"dir", 75}};
  for (const auto& c : cases) {
    ProgramRig rig;
    TempDirectory::write_file("SRC.GPN", "END\r\n");
    std::filesystem::create_directory("DIR.GPN");
    rig.run<gpnconv::GpnConverter>("src", c.result);
    EXPECT_EQ(rig.report_on_row(3), ProgramRig::report_text(0, c.code)) << c.result;
    EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), "END\r\n") << c.result;
  }
}

TEST_F(Gpnconv, DialogueStandsOnRowsOneAndTwo) {
  convert("END\r\n");
  EXPECT_EQ(rig.display.row_text(1).substr(0, 25),
            "\x88\xAC\xEF \xA8\xE1\xE5\xAE\xA4\xAD\xAE\xA3\xAE "
            "\xE4\xA0\xA9\xAB\xA0 ? src");
  EXPECT_EQ(rig.display.row_text(2).substr(26, 8), "? out   ");
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), "END\r\n");
}

TEST(GpnconvDiskFull, IsReportedOnTheLineThatWasWriting) {
  // Result bytes: "  " "1" "  " (line 1), "2" "  " (line 20), "3" CR LF (line 40), "END" CR LF
  // (line 55).
  const std::string source = "  1  2  3\r\nEND\r\n";
  const std::string full = "  1  2  3\r\nEND\r\n";
  struct {
    rlim_t limit;
    int line;
  } const cases[] = {{0, 1}, {4, 1}, {5, 20}, {7, 20}, {8, 40}, {10, 40}, {11, 55}, {15, 55}};
  for (const auto& c : cases) {
    const programs_test::DiskFullRun run =
        programs_test::run_on_full_disk<gpnconv::GpnConverter>(source, ".GPN", c.limit, 3);
    EXPECT_EQ(run.report, ProgramRig::report_text(c.line, 61)) << "limit " << c.limit;
    EXPECT_EQ(run.result, full.substr(0, c.limit)) << "limit " << c.limit;
  }
}

}  // namespace
