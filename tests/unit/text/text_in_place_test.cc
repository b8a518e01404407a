/*
 * Tests the operations that change a Text where it stands, and a comparison with a substring that
 * is never stored. The tests look at both the bytes of the value and the bytes the storage counts
 * as in use. Failing calls go through raised_code, which gives the error number: 14 for no room,
 * 15 for a value grown too long, 5 for a bad start or count.
 */
#include <gtest/gtest.h>

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text_operations.h"
#include "services/text/text_storage.h"
#include "tests/support/raised_code.h"

namespace services {
namespace {

using fakes::raised_code;

// Eight bytes of room let short literals reach the limit exactly. `errors` is declared first
// because `storage` takes it when it is built.
class TextInPlace : public ::testing::Test {
 protected:
  ErrorChannel errors;
  TextStorage storage{errors, 8};
};

// While the first assignment runs, old and new bytes count together: 6 + 2 = 8, exactly the room
// there is. Afterwards only the 2 stay charged.
TEST_F(TextInPlace, AssignChargesTheNewBytesAndRefundsTheOld) {
  Text value = storage.make("abcdef");
  storage.assign(value, "xy");
  EXPECT_EQ(value.bytes(), "xy");
  EXPECT_EQ(storage.bytes_in_use(), 2u);
  storage.assign(value, "");
  EXPECT_EQ(value.bytes(), "");
  EXPECT_EQ(storage.bytes_in_use(), 0u);
}

// Five bytes held and four new ones make 9, one over the room of 8, although the result alone
// would fit.
TEST_F(TextInPlace, AssignThatDoesNotFitLeavesTheValue) {
  // The new bytes are charged before the old ones are refunded, as an assignment does.
  Text value = storage.make("abcde");
  EXPECT_EQ(raised_code([&] { storage.assign(value, "1234"); }), 14);
  EXPECT_EQ(value.bytes(), "abcde");
  EXPECT_EQ(storage.bytes_in_use(), 5u);
}

TEST_F(TextInPlace, AssignAndAppendTakeBytesOfTheValueItself) {
  Text value = storage.make("abcd");
  // The source is a view into the value being overwritten, so its bytes must be taken before they
  // are replaced or released.
  storage.assign(value, value.bytes().substr(1, 2));
  EXPECT_EQ(value.bytes(), "bc");
  append_text(storage, value, value.bytes());
  EXPECT_EQ(value.bytes(), "bcbc");
  EXPECT_EQ(storage.bytes_in_use(), 4u);

  // Long enough that growing moves the bytes being appended.
  TextStorage roomy{errors};
  const std::string word = std::string("abcdefghijklmnopqrstuvwxyz").append(24, '!');
  Text long_value = roomy.make(word);
  append_text(roomy, long_value, long_value.bytes());
  EXPECT_EQ(long_value.bytes(), word + word);
  EXPECT_EQ(roomy.bytes_in_use(), 2 * word.size());
}

// Short values are stored in pieces rather than by a library call: every length up to past
// the longest piece, taken from elsewhere, from the value's own bytes, and added behind them.
TEST(TextInPlaceLengths, EveryShortLengthIsStoredWhole) {
  ErrorChannel errors;
  TextStorage roomy{errors};
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  for (std::size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    Text value = roomy.make(source);
    // Starting at 1 makes every expected byte differ from the one `value` already holds there, so
    // merely cutting the value short would fail.
    roomy.assign(value, std::string_view(source).substr(1, length));
    EXPECT_EQ(value.bytes(), source.substr(1, length));
    for (std::size_t from = 0; from + length <= source.size(); ++from) {
      Text own = roomy.make(source);
      roomy.assign(own, own.bytes().substr(from, length));
      EXPECT_EQ(own.bytes(), source.substr(from, length)) << "from " << from;
    }
    Text appended = roomy.make("x");
    roomy.append_to(appended, std::string_view(source).substr(0, length));
    EXPECT_EQ(appended.bytes(), "x" + source.substr(0, length));
  }
}

// With 4 bytes held, 5 more would make 9 and raise 14, while 4 more fill the storage. A value of
// the greatest length raises 15 for one more byte. Both failures leave the value whole.
TEST_F(TextInPlace, AppendChecksLengthAndRoomFirst) {
  Text field;
  append_text(storage, field, "abc");
  append_text(storage, field, "d");
  EXPECT_EQ(field.bytes(), "abcd");
  EXPECT_EQ(raised_code([&] { append_text(storage, field, "12345"); }), 14);
  EXPECT_EQ(field.bytes(), "abcd");
  append_text(storage, field, "efgh");  // exactly the room there is
  EXPECT_EQ(field.bytes(), "abcdefgh");
  EXPECT_EQ(storage.bytes_in_use(), 8u);

  TextStorage roomy{errors};
  Text longest = roomy.make(std::string(kMaxTextLength, 'x'));
  EXPECT_EQ(raised_code([&] { append_text(roomy, longest, "y"); }), 15);
  EXPECT_EQ(text_length(longest), kMaxTextLength);
}

TEST_F(TextInPlace, AssignCharacterIsAssignOfOneByte) {
  Text character;
  storage.assign_character(character, 'a');
  storage.assign_character(character, 'b');
  EXPECT_EQ(character.bytes(), "b");
  Text longer = storage.make("xyz");
  storage.assign_character(longer, 'c');
  EXPECT_EQ(longer.bytes(), "c");
  EXPECT_EQ(storage.bytes_in_use(), 2u);

  // Charged before the old byte is refunded, as assign does: a full storage raises 14.
  Text filler = storage.make("123456");
  // `character` and `longer` hold 1 byte each and `filler` 6, so even exchanging one byte for
  // another finds no room.
  EXPECT_EQ(raised_code([&] { storage.assign_character(character, 'd'); }), 14);
  EXPECT_EQ(character.bytes(), "b");
  EXPECT_EQ(storage.bytes_in_use(), 8u);
}

TEST_F(TextInPlace, AssignSubstringFollowsTheSubstringRules) {
  Text current;
  assign_substring(storage, current, "line", 2, 1);
  EXPECT_EQ(current.bytes(), "i");
  assign_substring(storage, current, "line", 9, 1);
  EXPECT_EQ(current.bytes(), "");
  EXPECT_EQ(raised_code([&] { assign_substring(storage, current, "line", 0, 1); }), 5);
  EXPECT_EQ(storage.bytes_in_use(), 0u);
}

// The expected order comes from really making the substring and comparing it. From "  END" it is "
// E", less than "END" because a space sorts below E; "\xffND" is greater because bytes compare as
// unsigned.
TEST_F(TextInPlace, CompareSubstringMatchesTheSubstringItMakesNoneOf) {
  struct Case {
    std::string_view text;
    int16_t start;
    int16_t count;
    std::string_view other;
  };
  const Case cases[] = {
      {"END", 1, 3, "END"},   {"ENDING", 1, 3, "END"}, {"EN", 1, 3, "END"}, {"", 1, 3, "END"},
      {"  END", 1, 3, "END"}, {"xEND", 2, 3, "END"},   {"END", 9, 3, ""},   {"\xffND", 1, 3, "END"},
  };
  for (const Case& c : cases) {
    Text made;
    assign_substring(storage, made, c.text, c.start, c.count);
    const std::strong_ordering expected = compare_text(made, c.other);
    made = {};
    EXPECT_EQ(compare_substring(storage, c.text, c.start, c.count, c.other), expected)
        << c.text << " from " << c.start;
    EXPECT_EQ(storage.bytes_in_use(), 0u);
  }
}

// Only 2 bytes are free, so a 3-byte substring raises 14 even in the comparison, which keeps
// nothing.
TEST_F(TextInPlace, CompareSubstringRaisesWhereTheSubstringWould) {
  Text filler = storage.make("abcdef");
  EXPECT_EQ(raised_code([&] { compare_substring(storage, "END", 1, 3, "END"); }), 14);
  Text made;
  EXPECT_EQ(raised_code([&] { assign_substring(storage, made, "END", 1, 3); }), 14);
  // Two bytes still fit, and a start behind the end makes the empty value, which costs nothing.
  EXPECT_EQ(compare_substring(storage, "EN", 1, 3, "END"), std::strong_ordering::less);
  // The 6 bytes must be given back first: making 8 more beside them would not fit.
  filler = {};
  filler = storage.make("abcdefgh");
  EXPECT_EQ(compare_substring(storage, "END", 4, 3, ""), std::strong_ordering::equal);
  // The storage is full here, yet the error is 5 and not 14: a bad start or count is reported
  // ahead of missing room.
  EXPECT_EQ(raised_code([&] { compare_substring(storage, "END", 0, 3, "END"); }), 5);
  EXPECT_EQ(raised_code([&] { compare_substring(storage, "END", 1, -1, "END"); }), 5);
  EXPECT_EQ(storage.bytes_in_use(), 8u);
}

}  // namespace
}  // namespace services
