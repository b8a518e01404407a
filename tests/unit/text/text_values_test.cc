/*
 * Checks how copying, moving and assigning a Text change the storage's count of bytes in use: a
 * copy pays for its own bytes, a move pays nothing, and replacing or emptying a value gives its
 * bytes back.
 */
#include <gtest/gtest.h>

#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {
namespace {

class TextValues : public ::testing::Test {
 protected:
  ErrorChannel errors;
  TextStorage storage{errors, 16};
};

// Two values of 4 bytes make 8; replacing one of them with 2 bytes leaves 4 + 2 = 6.
TEST_F(TextValues, CopyIsIndependentAndChargedAgain) {
  Text original = storage.make("abcd");
  Text copy = original;
  EXPECT_EQ(storage.bytes_in_use(), 8u);
  original = storage.make("xy");
  EXPECT_EQ(copy.bytes(), "abcd");
  EXPECT_EQ(storage.bytes_in_use(), 6u);
}

TEST_F(TextValues, OldValueIsReleasedAtOnceOnAssignment) {
  Text value = storage.make("0123456789");
  value = storage.make("ab");
  EXPECT_EQ(storage.bytes_in_use(), 2u);
  value = Text{};
  EXPECT_EQ(storage.bytes_in_use(), 0u);
}

TEST_F(TextValues, MoveTakesOverWithoutCharging) {
  Text fresh = storage.make("abcdefgh");
  Text taken = std::move(fresh);
  EXPECT_EQ(taken.bytes(), "abcdefgh");
  EXPECT_EQ(storage.bytes_in_use(), 8u);
}

TEST_F(TextValues, EmptyValueTakesNoStorage) {
  Text value = storage.make("");
  EXPECT_EQ(storage.bytes_in_use(), 0u);
  Text copy = value;
  EXPECT_EQ(copy.bytes(), "");
}

TEST_F(TextValues, FullStorageRaises14AndLeavesTheVariable) {
  Text big = storage.make("0123456789");
  Text other = storage.make("abc");
  try {
    other = big;  // needs 10 more, 3 are left
    FAIL() << "no error raised";
  } catch (const RaisedError& raised) {
    EXPECT_EQ(raised.code, 14);
  }
  // The failed copy must leave the target and the count of 10 + 3 = 13 as they were.
  EXPECT_EQ(other.bytes(), "abc");
  EXPECT_EQ(errors.error_code(), 14);
  EXPECT_EQ(storage.bytes_in_use(), 13u);
}

TEST_F(TextValues, AnyByteValueIsKept) {
  // The length is given because the first byte is zero, at which a string built from the literal
  // alone would end.
  const std::string all_bytes("\x00\x1A\xFF\x80", 4);
  Text value = storage.make(all_bytes);
  EXPECT_EQ(value.bytes(), all_bytes);
}

}  // namespace
}  // namespace services
