#pragma once

#include <cstdint>

namespace services {

// Thrown by raise_error; only the runner of numbered lines catches it.
struct RaisedError {
  int16_t code;
};

// Thrown when the keyboard is gone (the terminal hung up): the run ends through end_run.
struct KeyboardGone {};

// The error channel every service stands on: the code and line of the last raised error, the
// line now running, and the numeric error pending in the current statement.
class ErrorChannel {
 public:
  /// Records `code` (or the pending numeric error instead) with the current line and throws
  /// RaisedError; never returns to the failing statement.
  [[noreturn]] void raise_error(int16_t code);
  /// Records `code` as raise_error does, without throwing: for the runner, which meets a failure
  /// that no service raised (memory the system did not give).
  void record_error(int16_t code);

  /// Records a numeric fault of the current statement, raised by check_statement_end.
  void set_pending_numeric_error(int16_t code);
  /// Ends a statement that did numeric work: raises a pending numeric error, else changes nothing.
  void check_statement_end();

  /// A single-precision position as a 16-bit character position: rounded to nearest (ties to even,
  /// exact for the whole values the programs hold); out of range leaves 6 pending.
  int16_t to_character_position(float position) {
    // Inline for the whole positions the field scans take at every character.
    if (position >= -32768.0f && position <= 32767.0f) {
      const auto whole = static_cast<int16_t>(position);
      if (static_cast<float>(whole) == position) {
        return whole;
      }
    }
    return rounded_character_position(position);
  }

  void set_current_line(int16_t line) { current_line_ = line; }
  int16_t current_line() const { return current_line_; }
  int16_t error_code() const { return error_code_; }
  int16_t error_line() const { return error_line_; }

  /// Back to the state at the start of a run: no error, line 0, nothing pending.
  void reset();

 private:
  int16_t rounded_character_position(float position);

  int16_t current_line_ = 0;
  int16_t error_code_ = 0;
  int16_t error_line_ = 0;
  int16_t pending_numeric_error_ = 0;
};

/// Numeric error codes.
inline constexpr int16_t kIllegalFunctionCall = 5;
inline constexpr int16_t kOverflow = 6;

}  // namespace services
