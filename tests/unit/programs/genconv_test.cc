/*
 * Runs the .GEN converter on whole files, with a fresh rig for each test, and checks the result's
 * bytes and the screen. The table cases vary one data line inside a fixed frame. The other tests
 * are about the first line, which is copied as a header and also shown on the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genconv/gen_converter.h"
#include "tests/support/program_rig.h"
#include "tests/unit/programs/data_line_tables.h"

namespace {

using namespace std::string_literals;
using fakes::ProgramRig;
using Rows = std::vector<std::string>;

// A header is shown on row 13 from column 20.
const std::string kHeaderColumn(19, ' ');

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
  // HEAD has to come first: the first line is taken for the header, so a data line there would not
  // be converted.
  EXPECT_EQ(convert("HEAD\r\n" + c.line + "\r\nEND\r\nEND\r\n"),
            "HEAD\r\n" + c.converted + "\r\nEND\r\nEND\r\n")
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, GenconvDataLine,
                         ::testing::ValuesIn(programs_test::gen_data_lines()));

TEST_F(Genconv, FirstLineIsAHeaderEvenWhenItIsAnEndMarker) {
  EXPECT_EQ(convert("END OF NOTHING\r\nEND\r\nEND\r\n"), "END OF NOTHING\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.rows(13, 13), (Rows{kHeaderColumn + "END OF NOTHING"})) << screen();
}

TEST_F(Genconv, HeaderControlBytesActOnTheScreen) {
  // The lone LF does not end the line; it stays in the header and takes the display to row 14,
  // column 1.
  convert("A\tB\nC\r\nEND\r\nEND\r\n");
  // The tab from column 21 reaches column 25.
  EXPECT_EQ(rig.display.rows(13, 14), (Rows{kHeaderColumn + "A    B", "C"})) << screen();
}

TEST_F(Genconv, LongHeaderStartsOnTheNextRow) {
  // Columns 20 to 80 hold 61 characters, so 62 is the shortest length that does not fit.
  const std::string header(62, 'H');
  convert(header + "\r\nEND\r\nEND\r\n");
  EXPECT_EQ(rig.display.rows(13, 14), (Rows{"", header})) << screen();
}

}  // namespace
