/*
 * Checks substrings, length, concatenation and the two comparisons. Substring and CompareText run
 * once for each row of their tables, and the other tests hold their cases themselves. Errors are
 * read as numbers through raised_code: 5 for a bad start or count, 15 for a result longer than
 * 32767 bytes.
 */
#include "services/text/text_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "services/error/error_channel.h"
#include "tests/support/raised_code.h"

namespace services {
namespace {

using fakes::raised_code;

class TextOperations : public ::testing::Test {
 protected:
  ErrorChannel errors;
  TextStorage storage{errors};
};

struct SubstringCase {
  std::string text;
  int16_t start;
  int16_t count;
  std::string expected;
};

// Adds a parameter to the fixture through WithParamInterface; TestWithParam would bring in a
// second Test base.
class Substring : public TextOperations, public ::testing::WithParamInterface<SubstringCase> {};

TEST_P(Substring, TakesAtMostCountBytesFromStart) {
  const SubstringCase& c = GetParam();
  // Starting from an old value shows that its 3 bytes are refunded, since the count must end at
  // the size of the result alone.
  Text taken = storage.make("old");
  assign_substring(storage, taken, c.text, c.start, c.count);
  EXPECT_EQ(taken.bytes(), c.expected);
  EXPECT_EQ(storage.bytes_in_use(), c.expected.size());
}

// Start 6 of six bytes leaves one byte whatever the count, and 7 is just past the end and gives
// the empty value. 32767 is the largest int16_t, so start plus count does not fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Substring,
    ::testing::Values(SubstringCase{"abcdef", 2, 3, "bcd"}, SubstringCase{"abcdef", 1, 1, "a"},
                      SubstringCase{"abcdef", 6, 5, "f"}, SubstringCase{"abcdef", 7, 1, ""},
                      SubstringCase{"abcdef", 32767, 1, ""}, SubstringCase{"abcdef", 3, 0, ""},
                      SubstringCase{"ab", 1, 3, "ab"}, SubstringCase{"", 1, 0, ""},
                      SubstringCase{"", 1, 5, ""}));

TEST_F(TextOperations, SubstringRefusesStartBelowOneAndNegativeCount) {
  struct Case {
    std::string_view text;
    int16_t start;
    int16_t count;
  };
  const Case cases[] = {{"abc", 0, 1}, {"abc", -3, 1}, {"abc", 1, -1}, {"", 1, -1}};
  for (const Case& c : cases) {
    Text taken = storage.make("kept");
    EXPECT_EQ(raised_code([&] { assign_substring(storage, taken, c.text, c.start, c.count); }), 5)
        << c.text << " from " << c.start << ", " << c.count;
    EXPECT_EQ(taken.bytes(), "kept");
  }
}

TEST_F(TextOperations, LengthCountsEveryByte) {
  EXPECT_EQ(text_length("    "), 4);
  EXPECT_EQ(text_length(""), 0);
  EXPECT_EQ(text_length(std::string(32767, 'x')), 32767);
}

// 16384 + 16383 is 32767, the longest allowed; two halves make 32768 and raise 15.
TEST_F(TextOperations, ConcatenateUpTo32767Bytes) {
  const std::string half(16384, 'a');
  const std::string rest(16383, 'b');
  EXPECT_EQ(text_length(concatenate(storage, half, rest)), 32767);
  EXPECT_EQ(raised_code([&] { concatenate(storage, half, half); }), 15);
}

struct CompareCase {
  std::string first;
  std::string second;
  std::strong_ordering expected;
};

class CompareText : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareText, ByUnsignedBytesThenLength) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(compare_text(c.first, c.second), c.expected);
  // Swapping the operands must mirror the result: `0 <=> less` is greater, and equal stays equal.
  EXPECT_EQ(compare_text(c.second, c.first), 0 <=> (c.expected <=> 0));
}

// \xA0 is 160 as an unsigned byte and so follows z, which is 122; as a signed char it would be
// negative. The explicit length keeps the zero byte, at which the literal alone would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareText,
    ::testing::Values(CompareCase{"", "", std::strong_ordering::equal},
                      CompareCase{"", "a", std::strong_ordering::less},
                      CompareCase{"END", "END", std::strong_ordering::equal},
                      CompareCase{"EN", "END", std::strong_ordering::less},
                      CompareCase{"end", "END", std::strong_ordering::greater},
                      CompareCase{"z", "\xA0", std::strong_ordering::less},  // Cyrillic a
                      CompareCase{std::string("\0", 1), " ", std::strong_ordering::less}));

// Near 1 the next float is about 1.19e-7 away. Adding 1e-7f passes the halfway point and rounds up
// to it, so even neighbouring floats must compare as different.
TEST(CompareNumbers, IsExact) {
  EXPECT_EQ(compare_numbers(3.0f, 3.0f), std::partial_ordering::equivalent);
  EXPECT_EQ(compare_numbers(256.0f, 255.0f), std::partial_ordering::greater);
  EXPECT_EQ(compare_numbers(-2.0f, -1.0f), std::partial_ordering::less);
  EXPECT_EQ(compare_numbers(1.0f, 1.0f + 1e-7f), std::partial_ordering::less);
}

}  // namespace
}  // namespace services
