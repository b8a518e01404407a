/*
 * Runs the .GPN converter on whole files and checks the result's bytes, the screen, the cursor and
 * the timer. A good line is rewritten and the screen below the dialogue stays blank; a line
 * without usable separators ends the run with a message and an empty result. Results that cannot
 * be opened are reported on row 3, below the two prompts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "gpnconv/gpn_converter.h"
#include "services/text/cp866_literal.h"
#include "tests/support/program_rig.h"
#include "tests/unit/programs/data_line_tables.h"

namespace {

using namespace std::string_literals;
using fakes::ProgramRig;
using fakes::TempDirectory;
using Rows = std::vector<std::string>;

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

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from Gpnconv.
class GpnconvDataLine : public Gpnconv, public ::testing::WithParamInterface<DataLineCase> {};

TEST_P(GpnconvDataLine, IsRewrittenFieldByField) {
  const DataLineCase& c = GetParam();
  EXPECT_EQ(convert(c.line + "\r\nEND\r\n"), c.converted + "\r\nEND\r\n") << c.what;
  // An error report would stand on this row, so blanks here show that the run ended without one.
  EXPECT_EQ(rig.display.row_text(3), std::string(80, ' ')) << screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, GpnconvDataLine,
                         ::testing::ValuesIn(programs_test::gpn_data_lines()));

TEST_F(Gpnconv, EndMarkerIsCopiedAndEndsTheRun) {
  EXPECT_EQ(convert("END of survey 7\r\n  1  2  3\r\n"), "END of survey 7\r\n");
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{3, 1})) << screen();
  EXPECT_EQ(rig.display.row_text(3), std::string(80, ' ')) << screen();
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
  // The PC's timer ticks about 18.2 times a second, so 36 ticks hold the message for about two
  // seconds.
  EXPECT_EQ(rig.timer.waits(), 36) << GetParam().what;
  EXPECT_EQ(rig.display.cursor(), (host::ScreenPosition{14, 1})) << screen();
}

// Blanks before END make it a data line with a single field, and tabs do not count as separators.
INSTANTIATE_TEST_SUITE_P(Cases, GpnconvNoSeparator,
                         ::testing::Values(MessageCase{"single field", "  12.345"},
                                           MessageCase{"blanks then END", "  END"},
                                           MessageCase{"two characters", "ab"},
                                           MessageCase{"empty line", ""},
                                           MessageCase{"tabs only", "  1\t2\t3"}));

TEST(GpnconvOpening, FailuresAreReportedOnLine0AndLeaveTheSource) {
  struct {
    const char* result;
    int code;
  } const cases[] = {{"nodir/out", 76}, {"src", 75}, {"SRC", 75}, {"dir", 75}};
  for (const auto& c : cases) {
    // Made before the files, since it provides the temporary folder they go into; a new one for
    // each case also starts with a clear screen.
    ProgramRig rig;
    TempDirectory::write_file("SRC.GPN", "END\r\n");
    std::filesystem::create_directory("DIR.GPN");
    // With the extension added, src and SRC both name the source itself, and dir names the
    // directory made above.
    rig.run<gpnconv::GpnConverter>("src", c.result);
    EXPECT_EQ(rig.report_on_row(3), ProgramRig::report_text(0, c.code)) << c.result;
    EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), "END\r\n") << c.result;
  }
}

TEST_F(Gpnconv, DialogueStandsOnRowsOneAndTwo) {
  convert("END\r\n");
  // The screen model holds CP866 bytes, so the expected Cyrillic text has to be in that code page
  // too.
  constexpr services::Cp866Literal kSourcePrompt{"Имя исходного файла ? src"};
  constexpr services::Cp866Literal kResultPrompt{"Имя результирующего файла ? out"};
  EXPECT_EQ(rig.display.rows(1, 2), (Rows{std::string(kSourcePrompt), std::string(kResultPrompt)}))
      << screen();
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), "END\r\n");
}

}  // namespace
