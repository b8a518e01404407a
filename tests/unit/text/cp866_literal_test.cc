/*
 * Checks that a Cp866Literal built at compile time holds one code page 866 byte for each Cyrillic
 * letter and leaves ASCII as it is.
 */
#include "services/text/cp866_literal.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(Cp866Literal, RussianLettersBecomeTheirCodePageBytes) {
  static constexpr Cp866Literal prompt{"Имя? "};
  EXPECT_EQ(prompt.view(), "\x88\xAC\xEF? ");
  static constexpr Cp866Literal edges{"АЯапряЁё"};
  EXPECT_EQ(edges.view(), "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1");
  static constexpr Cp866Literal plain{".GPN"};
  EXPECT_EQ(plain.view(), ".GPN");
}

}  // namespace
}  // namespace services
