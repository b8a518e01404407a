/*
 * Holds one pending numeric error besides the last recorded one. Numeric work leaves its fault
 * pending and goes on; the end of the statement, or an earlier error, turns it into the recorded
 * error.
 */
#include "services/error/error_channel.h"

#include <cmath>

namespace services {

void ErrorChannel::raise_error(int16_t code) {
  record_error(code);
  throw RaisedError{error_code_};
}

void ErrorChannel::record_error(int16_t code) {
  // The pending fault came first, so it replaces `code` and is used up.
  if (pending_numeric_error_ != 0) {
    code = pending_numeric_error_;
    pending_numeric_error_ = 0;
  }
  error_code_ = code;
  error_line_ = current_line_;
}

void ErrorChannel::set_pending_numeric_error(int16_t code) {
  // The first fault of a statement is kept.
  if (pending_numeric_error_ == 0) {
    pending_numeric_error_ = code;
  }
}

void ErrorChannel::check_statement_end() {
  if (pending_numeric_error_ != 0) {
    raise_error(pending_numeric_error_);
  }
}

int16_t ErrorChannel::rounded_character_position(float position) {
  // Tested first, since NaN would pass both range comparisons below and reach the cast.
  if (std::isnan(position)) {
    set_pending_numeric_error(kIllegalFunctionCall);
    return 0;
  }
  const float rounded = std::nearbyint(position);
  // Checked after rounding: 32767.5 becomes 32768 and overflows.
  if (rounded < -32768.0f || rounded > 32767.0f) {
    set_pending_numeric_error(kOverflow);
    return 0;
  }
  return static_cast<int16_t>(rounded);
}

void ErrorChannel::reset() {
  *this = ErrorChannel{};
}

}  // namespace services
