#include <gtest/gtest.h>

#include "services/error/error_channel.h"
#include "services/text/text_operations.h"
#include "services/text/text_storage.h"

namespace services {
namespace {

class TextInPlace : public ::testing::Test {
 protected:
  int raised_code(auto&& operation) {
    try {
      operation();
    } catch (const RaisedError& raised) {
      return raised.code;
    }
    return 0;
  }

  ErrorChannel errors;
  TextStorage storage{errors, 8};
};

TEST_F(TextInPlace, AssignChargesTheNewBytesAndRefundsTheOld) {
  Text value = storage.make("abcdef");
  storage.assign(value, "xy");
  EXPECT_EQ(value.bytes(), "xy");
  EXPECT_EQ(storage.bytes_in_use(), 2u);
  storage.assign(value, "");
  EXPECT_EQ(value.bytes(), "");
  EXPECT_EQ(storage.bytes_in_use(), 0u);
}

TEST_F(TextInPlace, AssignThatDoesNotFitLeavesTheValue) {
  // The new bytes are charged before the old ones are refunded, as an assignment does.
  Text value = storage.make("abcde");
  EXPECT_EQ(raised_code([&] { storage.assign(value, "1234"); }), 14);
  EXPECT_EQ(value.bytes(), "abcde");
  EXPECT_EQ(storage.bytes_in_use(), 5u);
}

TEST_F(TextInPlace, AssignAndAppendTakeBytesOfTheValueItself) {
  Text value = storage.make("abcd");
  storage.assign(value, value.bytes().substr(1, 2));
  EXPECT_EQ(value.bytes(), "bc");
  storage.append_to(value, value.bytes());
  EXPECT_EQ(value.bytes(), "bcbc");
  EXPECT_EQ(storage.bytes_in_use(), 4u);
}

TEST_F(TextInPlace, AppendChecksLengthAndRoomFirst) {
  Text field;
  append_text(storage, field, "abc");
  append_text(storage, field, "d");
  EXPECT_EQ(field.bytes(), "abcd");
  EXPECT_EQ(raised_code([&] { append_text(storage, field, "12345"); }), 14);
  EXPECT_EQ(field.bytes(), "abcd");

  TextStorage roomy{errors};
  Text longest = roomy.make(std::string(kMaxTextLength, 'x'));
  EXPECT_EQ(raised_code([&] { append_text(roomy, longest, "y"); }), 15);
  EXPECT_EQ(text_length(longest), kMaxTextLength);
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

}  // namespace
}  // namespace services
