#include "host/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "host/code_page/cp866_glyphs.h"

namespace host {
namespace {

struct GlyphCase {
  const char* codeset;
  uint8_t cp866;
  std::string shown;  // in the codeset
};

void PrintTo(const GlyphCase& c, std::ostream* out) {
  *out << c.codeset << " " << static_cast<int>(c.cp866);
}

class Glyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, ShowEachCp866ByteInTheTerminalsCharset) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(TerminalCharset::for_codeset(c.codeset).glyph(c.cp866), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Codesets, Glyphs,
    testing::Values(
        // А, я, Ё, box drawing, a PC glyph of a control byte, the blank of 00h, ASCII.
        GlyphCase{"KOI8-R", 0x80, "\xE1"}, GlyphCase{"KOI8-R", 0xEF, "\xD1"},
        GlyphCase{"KOI8-R", 0xF0, "\xB3"}, GlyphCase{"KOI8-R", 0xC4, "\x80"},
        GlyphCase{"KOI8-R", 0x01, "?"}, GlyphCase{"KOI8-R", 0x00, " "},
        GlyphCase{"KOI8-R", 'A', "A"},
        // Є is Ukrainian: KOI8-U has it, KOI8-R has not.
        GlyphCase{"KOI8-U", 0xF2, "\xB4"}, GlyphCase{"KOI8-R", 0xF2, "?"},
        GlyphCase{"ISO-8859-5", 0x80, "\xB0"}, GlyphCase{"ISO-8859-5", 0xEF, "\xEF"},
        GlyphCase{"ISO-8859-5", 0xC4, "?"}, GlyphCase{"ISO-8859-5", 0xFC, "\xF0"},
        GlyphCase{"CP1251", 0x80, "\xC0"}, GlyphCase{"CP1251", 0xF0, "\xA8"},
        GlyphCase{"CP1251", 0x07, "\x95"},
        // CP866 itself: its letters as they are, its control bytes never sent as such.
        GlyphCase{"IBM866", 0x80, "\x80"}, GlyphCase{"IBM866", 0xB3, "\xB3"},
        GlyphCase{"IBM866", 0x1B, "?"}, GlyphCase{"CP866", 0xE0, "\xE0"},
        // Every other codeset is taken as UTF-8.
        GlyphCase{"UTF-8", 0x80, "А"}, GlyphCase{"ANSI_X3.4-1968", 0x80, "А"},
        GlyphCase{"ANSI_X3.4-1968", 0x01, "☺"}, GlyphCase{"ISO-8859-1", 0xC4, "─"}));

TEST(TerminalCharset, NoGlyphIsAControlByteInAnyCharset) {
  for (const char* codeset : {"KOI8-R", "KOI8-U", "ISO-8859-5", "CP1251", "IBM866", "UTF-8"}) {
    const TerminalCharset charset = TerminalCharset::for_codeset(codeset);
    for (int byte = 0; byte < 256; ++byte) {
      const std::string_view shown = charset.glyph(static_cast<uint8_t>(byte));
      ASSERT_FALSE(shown.empty()) << codeset << " " << byte;
      for (const char c : shown) {
        const auto b = static_cast<unsigned char>(c);
        ASSERT_TRUE(b >= 0x20 && b != 0x7F) << codeset << " byte " << byte;
      }
    }
  }
}

// Typed back: each Cyrillic letter the terminal sends is the CP866 byte whose glyph it shows.
TEST(TerminalCharset, TypedBytesAreTheCp866BytesOfTheirGlyphs) {
  for (const char* codeset : {"KOI8-R", "KOI8-U", "ISO-8859-5", "CP1251", "IBM866"}) {
    const TerminalCharset charset = TerminalCharset::for_codeset(codeset);
    EXPECT_FALSE(charset.is_utf8()) << codeset;
    int letters = 0;
    for (int byte = 0x80; byte < 256; ++byte) {
      const uint8_t typed = static_cast<uint8_t>(byte);
      if (charset.glyph(typed) == "?") {
        continue;
      }
      // А..я and Ё ё: 66 letters every one of these charsets has.
      if ((byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xF1)) {
        const std::string_view shown = charset.glyph(typed);
        ASSERT_EQ(shown.size(), 1u) << codeset << " " << byte;
        EXPECT_EQ(charset.cp866_of_typed(static_cast<uint8_t>(shown[0])), typed)
            << codeset << " " << byte;
        ++letters;
      }
    }
    EXPECT_EQ(letters, 66) << codeset;
  }
  // A byte whose character CP866 lacks is no key (ISO-8859-5's Ђ, A2h); box drawing is
  // (KOI8-R's ═, A0h).
  EXPECT_EQ(TerminalCharset::for_codeset("ISO-8859-5").cp866_of_typed(0xA2), 0);
  EXPECT_EQ(TerminalCharset::for_codeset("KOI8-R").cp866_of_typed(0xA0), 0xCD);
  EXPECT_TRUE(TerminalCharset::for_codeset("UTF-8").is_utf8());
}

}  // namespace
}  // namespace host
