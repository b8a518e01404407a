#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

/// Where the terminal said its cursor stands, as it counts: row and column from 1.
struct ReportedCursor {
  int row;
  int column;
};

/// Sorts the bytes that arrive after the start-up questions: the cursor report
/// (ESC [ row ; column R) and the device attributes reply (ESC [ ? ... c), which ends the wait;
/// everything else is type-ahead, kept in order for the keyboard.
class StartReplies {
 public:
  void feed(uint8_t byte);
  /// The wait is over without the closing reply: a sequence cut short is type-ahead too.
  void give_up();
  /// The device attributes reply came.
  bool complete() const { return complete_; }
  std::optional<ReportedCursor> cursor() const { return cursor_; }
  const std::string& type_ahead() const { return type_ahead_; }

 private:
  void end_sequence(uint8_t final_byte);
  void abandon_sequence();

  bool complete_ = false;
  std::optional<ReportedCursor> cursor_;
  std::string type_ahead_;
  std::string sequence_;  // an escape sequence in progress, from its ESC
};

}  // namespace host
