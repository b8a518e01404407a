#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

/// Up to `count` bytes of `text` from position `start` (from 1); empty when `start` lies behind
/// the end. Raises 5 for a start below 1 or a negative count, 14 when storage is full.
Text substring(TextStorage& storage, std::string_view text, int16_t start, int16_t count);
/// `target = substring(storage, text, start, count)`, in the room `target` already has.
void assign_substring(TextStorage& storage, Text& target, std::string_view text, int16_t start,
                      int16_t count);

inline int16_t text_length(std::string_view text) {
  return static_cast<int16_t>(text.size());
}

/// `first` followed by `second`. Raises 15 for a result of 32768 bytes or more, 14 when storage
/// is full. The overload taking a fresh value grows it in place, as `x := x + y` does.
Text concatenate(TextStorage& storage, std::string_view first, std::string_view second);
Text concatenate(TextStorage& storage, Text&& first, std::string_view second);
/// `target = concatenate(storage, std::move(target), more)`, without moving `target`.
void append_text(TextStorage& storage, Text& target, std::string_view more);

/// Byte by byte as unsigned values; a value that is a prefix of the other is the smaller.
inline std::strong_ordering compare_text(std::string_view first, std::string_view second) {
  // char_traits<char> compares as unsigned char, which is the byte order wanted.
  return first.compare(second) <=> 0;
}

/// Exact, with no tolerance.
inline std::partial_ordering compare_numbers(float first, float second) {
  return first <=> second;
}

/// `compare_text(substring(storage, text, start, count), other)` without making the value, as
/// the programs' end-marker tests run it at every line: it raises as the substring would.
std::strong_ordering compare_substring(TextStorage& storage, std::string_view text, int16_t start,
                                       int16_t count, std::string_view other);

inline constexpr int16_t kStringTooLong = 15;

// Inline: the field scans run these at every character.

inline void assign_substring(TextStorage& storage, Text& target, std::string_view text,
                             int16_t start, int16_t count) {
  if (count < 0 || start < 1) {
    storage.errors().raise_error(kIllegalFunctionCall);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  storage.assign(target, first >= text.size()
                             ? std::string_view{}
                             : text.substr(first, static_cast<std::size_t>(count)));
}

inline std::strong_ordering compare_substring(TextStorage& storage, std::string_view text,
                                              int16_t start, int16_t count,
                                              std::string_view other) {
  if (count < 0 || start < 1) {
    storage.errors().raise_error(kIllegalFunctionCall);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  const std::string_view part = first >= text.size()
                                    ? std::string_view{}
                                    : text.substr(first, static_cast<std::size_t>(count));
  // The value would be charged for a moment, and refunded after the comparison.
  if (!storage.has_room(part.size())) {
    storage.errors().raise_error(kOutOfStringSpace);
  }
  return compare_text(part, other);
}

/// Raises 15 when `first` and `second` bytes would join to more than kMaxTextLength.
inline void check_joined_length(TextStorage& storage, std::size_t first, std::size_t second) {
  if (first + second > static_cast<std::size_t>(kMaxTextLength)) {
    storage.errors().raise_error(kStringTooLong);
  }
}

inline void append_text(TextStorage& storage, Text& target, std::string_view more) {
  check_joined_length(storage, target.bytes().size(), more.size());
  storage.append_to(target, more);
}

}  // namespace services
