/*
 * Checks how an error channel turns failures into thrown codes. A direct raise throws at once,
 * while a numeric error waits as pending until a raise or a statement-end check throws it. The
 * current line set beforehand is what the channel reports as the error line.
 */
#include "services/error/error_channel.h"

#include <gtest/gtest.h>

namespace services {
namespace {

// Returns 0 when nothing is thrown, so 0 in the tests means "no error". An exception of another
// type passes through and fails the test.
int raised_code(ErrorChannel& errors, auto&& operation) {
  try {
    operation(errors);
  } catch (const RaisedError& raised) {
    return raised.code;
  }
  return 0;
}

TEST(ErrorChannel, RaiseRecordsCodeAndCurrentLine) {
  ErrorChannel errors;
  errors.set_current_line(40);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.raise_error(61); }), 61);
  EXPECT_EQ(errors.error_code(), 61);
  EXPECT_EQ(errors.error_line(), 40);
}

TEST(ErrorChannel, PendingNumericErrorTakesThePlaceOfTheRaisedCode) {
  ErrorChannel errors;
  errors.set_pending_numeric_error(kOverflow);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.raise_error(14); }), 6);
  // Cleared by the raise: the next statement starts clean.
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 0);
}

TEST(ErrorChannel, CheckStatementEndRaisesOnlyWhatIsPending) {
  ErrorChannel errors;
  errors.set_current_line(25);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 0);
  EXPECT_EQ(errors.error_code(), 0);
  errors.set_pending_numeric_error(kOverflow);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 6);
  EXPECT_EQ(errors.error_line(), 25);
}

TEST(ErrorChannel, CharacterPositionRoundsAndOverflowsTo6) {
  ErrorChannel errors;
  EXPECT_EQ(errors.to_character_position(259.0f), 259);
  EXPECT_EQ(errors.to_character_position(-2.0f), -2);
  // Ties go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
  EXPECT_EQ(errors.to_character_position(2.5f), 2);
  EXPECT_EQ(errors.to_character_position(3.5f), 4);
  EXPECT_EQ(errors.to_character_position(32767.0f), 32767);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 0);
  // One past the int16_t maximum. The call itself does not throw; the 6 appears only at the
  // statement-end check.
  errors.to_character_position(32768.0f);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 6);
}

TEST(ErrorChannel, ResetClearsTheRunState) {
  ErrorChannel errors;
  errors.set_current_line(99);
  raised_code(errors, [](ErrorChannel& e) { e.raise_error(53); });
  // Set after the raise, because a raise clears what is pending and reset would then have nothing
  // to clear.
  errors.set_pending_numeric_error(kOverflow);
  errors.reset();
  EXPECT_EQ(errors.error_code(), 0);
  EXPECT_EQ(errors.error_line(), 0);
  EXPECT_EQ(errors.current_line(), 0);
  EXPECT_EQ(raised_code(errors, [](ErrorChannel& e) { e.check_statement_end(); }), 0);
}

}  // namespace
}  // namespace services
