#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "genconv/gen_converter.h"
#include "tests/support/program_rig.h"
#include "tests/unit/programs/data_line_tables.h"
#include "tests/unit/programs/disk_full.h"

namespace {

using namespace std::string_literals;
using fakes::ProgramRig;
using fakes::TempDirectory;

class Genconv : public ::testing::Test {
 protected:
  /// Converts `source` from SRC.GEN to OUT.GEN; the result's bytes.
  std::string convert(const std::string& source) {
    return rig.convert<genconv::GenConverter>(source, ".GEN");
  }
  std::string screen() const { return rig.screen(); }

  ProgramRig rig;
};

using programs_test::DataLineCase;

class GenconvDataLine : public Genconv, public ::testing::WithParamInterface<DataLineCase> {};

TEST_P(GenconvDataLine, IsRewrittenFieldByField) {
  const DataLineCase& c = GetParam();
  EXPECT_EQ(convert("HEAD\r\n" + c.line + "\r\nEND\r\nEND\r\n"),
            "HEAD\r\n" + c.converted + "\r\nEND\r\nEND\r\n")
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, GenconvDataLine,
                         ::testing::ValuesIn(programs_test::gen_data_lines()));

TEST_F(Genconv, WholeFileKeepsHeadersAndEndMarkers) {
  const std::string source = "STATION 1\r\n101 1.000\r\nEND\r\nEND\r\n";
  EXPECT_EQ(convert(source), "STATION 1\r\n101 1000.\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.row_text(13).substr(19, 10), "STATION 1 ") << screen();
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{14, 1})) << screen();
  EXPECT_EQ(rig.display.row_text(14), std::string(80, ' ')) << screen();
}

TEST_F(Genconv, SecondHeaderIsShownOverTheFirst) {
  const std::string source = "LONGER HEADER\r\n1 234\r\nEND\r\nSHORT\r\nEND\r\nEND\r\n";
  EXPECT_EQ(convert(source), "LONGER HEADER\r\n1 234\r\nEND\r\nSHORT\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.row_text(13).substr(19, 14), "SHORTR HEADER ") << screen();
}

TEST_F(Genconv, FirstLineIsAHeaderEvenWhenItIsAnEndMarker) {
  EXPECT_EQ(convert("END OF NOTHING\r\nEND\r\nEND\r\n"), "END OF NOTHING\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.row_text(13).substr(19, 14), "END OF NOTHING") << screen();
}

TEST_F(Genconv, HeaderControlBytesActOnTheScreen) {
  convert("A\tB\nC\r\nEND\r\nEND\r\n");
  // The tab from column 21 reaches column 25.
  EXPECT_EQ(rig.display.row_text(13).substr(19, 7), "A    B ") << screen();
  EXPECT_EQ(rig.display.row_text(14).substr(0, 2), "C ") << screen();
}

TEST_F(Genconv, LongHeaderStartsOnTheNextRow) {
  const std::string header(62, 'H');
  convert(header + "\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.row_text(13), std::string(80, ' ')) << screen();
  EXPECT_EQ(rig.display.row_text(14).substr(0, 63), header + " ") << screen();
}

struct FailureCase {
  const char* what;
  std::string source;
  int line;
  int code;
  std::string result;
  int report_row;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class GenconvFailure : public Genconv, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GenconvFailure, IsReportedWithLineAndCode) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(convert(c.source), c.result) << c.what;
  EXPECT_EQ(rig.report_on_row(c.report_row), ProgramRig::report_text(c.line, c.code))
      << c.what << "\n"
      << screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenconvFailure,
    ::testing::Values(FailureCase{"empty source", "", 1, 62, "", 3},
                      FailureCase{"no end marker after data", "H\r\n12 3.4567\r\n", 1, 62,
                                  "H\r\n12 3456.7\r\n", 14},
                      FailureCase{"no end marker after a header", "H\r\n", 1, 62, "H\r\n", 14},
                      FailureCase{"final end marker missing", "H\r\n1 234\r\nEND\r\n", 50, 62,
                                  "H\r\n1 234\r\nEND\r\n", 14},
                      FailureCase{"a new section never ended", "H\r\nEND\r\nH2\r\n", 1, 62,
                                  "H\r\nEND\r\nH2\r\n", 14}));

TEST_F(Genconv, MissingSourceIsReportedBeforeTheResultIsMade) {
  rig.run<genconv::GenConverter>("nosuch", "out");
  EXPECT_EQ(rig.report_on_row(3), ProgramRig::report_text(0, 53)) << screen();
  EXPECT_FALSE(TempDirectory::exists("OUT.GEN"));
}

TEST(GenconvDiskFull, IsReportedOnTheLineThatWasWriting) {
  // Result bytes: "H" CR LF (line 55), "A" " " (line 3), "15." CR LF (line 25), "END" CR LF
  // (line 2), "END" CR LF (line 50, the final end marker).
  const std::string source = "H\r\nA 1.5\r\nEND\r\nEND\r\n";
  const std::string full = "H\r\nA 15.\r\nEND\r\nEND\r\n";
  struct {
    rlim_t limit;
    int line;
    int report_row;
  } const cases[] = {{0, 55, 3},  {2, 55, 3},  {3, 3, 14},  {4, 3, 14},   {5, 25, 14},
                     {9, 25, 14}, {10, 2, 14}, {14, 2, 14}, {15, 50, 14}, {19, 50, 14}};
  for (const auto& c : cases) {
    const programs_test::DiskFullRun run = programs_test::run_on_full_disk<genconv::GenConverter>(
        source, ".GEN", c.limit, c.report_row);
    EXPECT_EQ(run.report, ProgramRig::report_text(c.line, 61)) << "limit " << c.limit;
    EXPECT_EQ(run.result, full.substr(0, c.limit)) << "limit " << c.limit;
  }
}

}  // namespace
