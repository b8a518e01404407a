/*
 * Splits incoming terminal bytes, one `feed` at a time, into replies and type-ahead. The state is
 * `sequence_`: empty outside a sequence, otherwise its bytes from ESC on. A final byte hands it to
 * `end_sequence`, which consumes a recognised reply; anything else goes through `abandon_sequence`
 * to `type_ahead_`, unchanged and in order.
 */
#include "host/terminal/start_replies.h"

#include <charconv>
#include <string_view>

#include "host/terminal/escape_sequences.h"

namespace host {
namespace {

constexpr char kEscape = '\x1b';

/// "row;column" with both numbers present.
std::optional<ReportedCursor> parse_cursor_report(std::string_view parameters) {
  const auto separator = parameters.find(';');
  if (separator == std::string_view::npos) {
    return std::nullopt;
  }
  const auto parse = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // `from_chars` stops at the first character that is no digit, so the end is compared too:
    // "24;80" gives 24 and 80, while "24;80;1" is refused because the column stops at its second
    // semicolon.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return value;
  };
  const auto row = parse(parameters.substr(0, separator));
  const auto column = parse(parameters.substr(separator + 1));
  if (!row || !column) {
    return std::nullopt;
  }
  return ReportedCursor{*row, *column};
}

}  // namespace

void StartReplies::feed(uint8_t byte) {
  if (sequence_.empty()) {
    if (byte == kEscape) {
      sequence_.push_back(kEscape);
    } else {
      type_ahead_.push_back(static_cast<char>(byte));
    }
    return;
  }
  if (sequence_.size() == 1) {
    if (byte == '[') {
      sequence_.push_back('[');
      return;
    }
    // The byte that broke the sequence is fed again with `sequence_` now empty, so the recursion
    // goes one level deep. After ESC ESC the first is type-ahead and the second starts a new
    // sequence.
    abandon_sequence();
    feed(byte);
    return;
  }
  if (escape::is_parameter_or_intermediate(byte)) {
    sequence_.push_back(static_cast<char>(byte));
  } else if (escape::is_final(byte)) {
    end_sequence(byte);
  } else {
    abandon_sequence();
    feed(byte);
  }
}

void StartReplies::end_sequence(uint8_t final_byte) {
  // The view skips ESC [ and points into `sequence_`, so it must be parsed before the clear.
  const std::string_view parameters = std::string_view(sequence_).substr(2);
  if (final_byte == 'c' && parameters.starts_with('?')) {
    complete_ = true;
    sequence_.clear();
    return;
  }
  // Only the first valid report is taken; a later one is kept as type-ahead.
  if (final_byte == 'R' && !cursor_) {
    if (const auto report = parse_cursor_report(parameters)) {
      cursor_ = report;
      sequence_.clear();
      return;
    }
  }
  // A key's sequence typed ahead (an arrow, a function key): the keyboard decodes it.
  sequence_.push_back(static_cast<char>(final_byte));
  abandon_sequence();
}

void StartReplies::abandon_sequence() {
  type_ahead_ += sequence_;
  sequence_.clear();
}

void StartReplies::give_up() {
  abandon_sequence();
}

}  // namespace host
