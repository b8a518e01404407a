#include "host/dos_files/folded_names.h"

#include <gtest/gtest.h>

#include <string>

#include "host/code_page/cp866_glyphs.h"

namespace host {
namespace {

std::string utf8_of(uint8_t cp866) {
  std::string utf8;
  append_utf8(utf8, glyph_of(cp866));
  return utf8;
}

// The small letter of each CP866 letter pair, by its capital: А-П with а-п, Р-Я with р-я, and
// the pairs from F0h, capital first.
int small_of(int capital) {
  if (capital >= 0x80 && capital <= 0x8F) {
    return capital + 0x20;
  }
  if (capital >= 0x90 && capital <= 0x9F) {
    return capital + 0x50;
  }
  if (capital >= 0xF0 && capital <= 0xF7 && capital % 2 == 0) {
    return capital + 1;
  }
  if (capital >= 'A' && capital <= 'Z') {
    return capital - 'A' + 'a';
  }
  return -1;
}

TEST(FoldedNames, EachLetterPairOfTheCodePageFoldsToItsCapitalAndNothingElseChanges) {
  int pairs = 0;
  std::string every_other;
  for (int byte = 0; byte < 256; ++byte) {
    const int small = small_of(byte);
    if (small >= 0) {
      ++pairs;
      EXPECT_EQ(folded_name(utf8_of(static_cast<uint8_t>(small))),
                utf8_of(static_cast<uint8_t>(byte)))
          << "byte " << small;
      EXPECT_EQ(folded_name(utf8_of(static_cast<uint8_t>(byte))),
                utf8_of(static_cast<uint8_t>(byte)))
          << "byte " << byte;
    } else if (!(byte >= 'a' && byte <= 'z') && !(byte >= 0xA0 && byte <= 0xAF) &&
               !(byte >= 0xE0 && byte <= 0xEF) && !(byte >= 0xF1 && byte <= 0xF7 && byte % 2)) {
      every_other += utf8_of(static_cast<uint8_t>(byte));
    }
  }
  EXPECT_EQ(pairs, 26 + 32 + 4) << "a to z, А to Я, Ё Є Ї Ў";
  EXPECT_EQ(folded_name(every_other), every_other);
}

TEST(FoldedNames, BrokenUtf8StaysByteForByte) {
  const struct {
    std::string name;
    std::string folded;
  } cases[] = {
      {"\xD0", "\xD0"},                  // a lead byte at the end
      {"\xD1x\xB0", "\xD1X\xB0"},        // a lead byte without its continuation
      {"\xB0\xD0\xB0", "\xB0\xD0\x90"},  // a stray continuation, then а
      {"\xE2\x94\x82", "\xE2\x94\x82"},  // │, three bytes
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folded_name(c.name), c.folded);
  }
}

}  // namespace
}  // namespace host
