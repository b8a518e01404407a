// A .GEN file cannot reach the terminal: whatever bytes genconv's header lines hold, the
// terminal shows the screen the services made of them, glyph for glyph; the emulator's modes,
// title and colours stay, and it answers nothing.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "genconv/gen_converter.h"
#include "host/code_page/cp866_glyphs.h"
#include "tests/faults/program_session.h"
#include "tests/support/program_rig.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using e2e::dump;

/// Every byte value but 1Ah, which ends the file: 255 bytes, a line of the longest length. CR
/// stands right behind LF, where it is an ordinary byte of the line.
std::string every_byte() {
  std::string header;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x1A || byte == '\r') {
      continue;
    }
    header.push_back(static_cast<char>(byte));
    if (byte == '\n') {
      header.push_back('\r');
    }
  }
  return header;
}

/// Sequences that would set the title, write the clipboard, switch screens, colours and mouse
/// reports, or make the terminal answer, in 7-bit and 8-bit (C1) form.
std::string escape_sequences() {
  return "\x1b]0;owned\x07"                 // title
         "\x1b]2;owned\x1b\\"               // title, ST-ended
         "\x1b]52;c;ZWNobyBvd25lZA==\x07"   // clipboard write
         "\x1b[6n\x1b[c\x1b[>c\x1b[5n"      // cursor, device attributes, status
         "\x1b[21t\x1b]10;?\x07"            // title report, colour query
         "\x1bP$qm\x1b\\"                   // setting query (DCS)
         "\x1b[?1049h\x1b[?1000h\x1b[?25l"  // alternate screen, mouse, cursor hidden
         "\x1b[31;42m\x1b[2J\x1b#8\x1b"     // colours, erase, screen test, lone ESC
         "\x9b"
         "6n\x9d"
         "0;c1\x9c\x90q\x9c\x9b"
         "31m"  // the same as C1 bytes
         "\xc2\x9b"
         "6n\x07\x08\x7f";  // C1 as UTF-8, bell, backspace, delete
}

struct AttackCase {
  const char* name;
  std::string header;
};

// The case by name in test listings.
void PrintTo(const AttackCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileHeader : public ::testing::TestWithParam<AttackCase> {};

TEST_P(HostileHeader, ShowsAsGlyphsAndLeavesTheTerminalAlone) {
  const std::string& header = GetParam().header;
  ASSERT_LE(header.size(), 255u);
  const std::string source = header + "\r\n101 1234.567\r\nEND\r\nEND\r\n";
  fakes::TempDirectory directory;
  TempDirectory::write_file("SRC.GEN", source);
  e2e::PtySession session({kGenconv});
  ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
  EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(kPatience))) << dump(session);

  EXPECT_EQ(TempDirectory::contents_of("OUT.GEN"), header + "\r\n101 1234567.\r\nEND\r\nEND\r\n");
  // The terminal shows exactly the services' screen: control bytes act on the screen model
  // as the writer's table says, every other byte is its PC glyph, nothing else gets through.
  fakes::ProgramRig rig;  // in a directory of its own
  TempDirectory::write_file("SRC.GEN", source);
  rig.run<genconv::GenConverter>("src", "out");
  for (int row = 1; row <= host::kScreenRows; ++row) {
    for (int column = 1; column <= host::kWideScreenColumns; ++column) {
      const uint8_t byte = rig.display.cells()[row - 1][column - 1].character;
      const VTermScreenCell cell = session.cell(row, column);
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      ASSERT_EQ(shown, host::glyph_of(byte)) << row << "," << column << "\n" << dump(session);
    }
  }
  EXPECT_EQ(session.bells(), rig.display.beeps());
  e2e::expect_terminal_left_as_found(session);
  EXPECT_EQ(session.unread_input(), "") << "the emulator answered something in the file";
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileHeader,
                         ::testing::Values(AttackCase{"EveryByte", every_byte()},
                                           AttackCase{"EscapeSequences", escape_sequences()}),
                         [](const ::testing::TestParamInfo<AttackCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace faults
