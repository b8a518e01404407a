/*
 * Checks the CP866 table from byte to character and back, and the UTF-8 encoder for such
 * characters. One test walks all 256 bytes for general properties, while the second pins exact
 * entries at block edges, where a shifted block would show. The third covers the encoder at each
 * length.
 */
#include "host/code_page/cp866_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace host {
namespace {

bool is_control(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

TEST(Cp866Glyphs, EveryByteShowsAsADistinctPrintableCharacter) {
  EXPECT_EQ(glyph_of(0x00), U' ');
  std::set<char32_t> seen;
  // An int counter, because a uint8_t would wrap to 0 and never reach 256.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = glyph_of(static_cast<uint8_t>(byte));
    EXPECT_FALSE(is_control(glyph)) << "byte " << byte;
    // Byte 0 shares the space with 0x20, so it stays out of the distinctness and round-trip
    // checks.
    if (byte != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " shares its glyph";
      EXPECT_EQ(cp866_byte_of(glyph), byte);
    }
  }
}

TEST(Cp866Glyphs, TableEdges) {
  // The first and last entry of each block of the table.
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x01, U'☺'}, {0x07, U'•'}, {0x1B, U'←'}, {0x1F, U'▼'},      {0x20, U' '}, {0x7E, U'~'},
      {0x7F, U'⌂'}, {0x80, U'А'}, {0x9F, U'Я'}, {0xA0, U'а'},      {0xAF, U'п'}, {0xB0, U'░'},
      {0xC9, U'╔'}, {0xDF, U'▀'}, {0xE0, U'р'}, {0xEF, U'я'},      {0xF0, U'Ё'}, {0xF1, U'ё'},
      {0xF9, U'∙'}, {0xFC, U'№'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(glyph_of(entry.byte), entry.glyph) << "byte " << int{entry.byte};
  }
  EXPECT_FALSE(cp866_byte_of(U'€'));
}

TEST(Cp866Glyphs, Utf8Encoding) {
  std::string out;
  append_utf8(out, U'A');
  append_utf8(out, U'Я');
  append_utf8(out, U'═');
  append_utf8(out, U'😀');
  // The four characters take one to four bytes. Я is U+042F, whose bits split into 10000 and
  // 101111, giving D0 AF.
  EXPECT_EQ(out, "A\xd0\xaf\xe2\x95\x90\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace host
