#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

inline constexpr int16_t kStringTooLong = 15;

/// The bytes a substring takes: up to `count` of `text` from position `start` (from 1), none
/// when `start` lies behind the end. Raises 5 for a start below 1 or a negative count.
inline std::string_view substring_bytes(ErrorChannel& errors, std::string_view text, int16_t start,
                                        int16_t count) {
  if (count < 0 || start < 1) {
    errors.raise_error(kIllegalFunctionCall);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  return first >= text.size() ? std::string_view{}
                              : text.substr(first, static_cast<std::size_t>(count));
}

/// `target` := the substring of `text` from `start`, `count` bytes, in the room `target` already
/// has; 14 when storage is full.
inline void assign_substring(TextStorage& storage, Text& target, std::string_view text,
                             int16_t start, int16_t count) {
  storage.assign(target, substring_bytes(storage.errors(), text, start, count));
}

inline int16_t text_length(std::string_view text) {
  return static_cast<int16_t>(text.size());
}

/// Raises 15 when `first` and `second` bytes would join to more than kMaxTextLength.
inline void check_joined_length(TextStorage& storage, std::size_t first, std::size_t second) {
  if (first + second > static_cast<std::size_t>(kMaxTextLength)) {
    storage.errors().raise_error(kStringTooLong);
  }
}

/// `first` followed by `second`. Raises 15 for a result of 32768 bytes or more, 14 when storage
/// is full.
Text concatenate(TextStorage& storage, std::string_view first, std::string_view second);

/// `target` := `target` followed by `more`, grown in place.
inline void append_text(TextStorage& storage, Text& target, std::string_view more) {
  check_joined_length(storage, target.bytes().size(), more.size());
  storage.append_to(target, more);
}

/// Byte by byte as unsigned values; a value that is a prefix of the other is the smaller.
/// A loop rather than the library's comparison: the values compared are a few bytes, such as a
/// line's first three against an end marker, where a call costs more than the bytes.
inline std::strong_ordering compare_text(std::string_view first, std::string_view second) {
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (first[at] != second[at]) {
      return static_cast<unsigned char>(first[at]) <=> static_cast<unsigned char>(second[at]);
    }
  }
  return first.size() <=> second.size();
}

/// compare_text of the substring of `text` from `start`, `count` bytes, with `other`, without
/// making the value. It raises as making it would: the value is charged only for the moment of
/// the comparison, so a storage without room for it raises 14.
inline std::strong_ordering compare_substring(TextStorage& storage, std::string_view text,
                                              int16_t start, int16_t count,
                                              std::string_view other) {
  const std::string_view part = substring_bytes(storage.errors(), text, start, count);
  if (!storage.has_room(part.size())) {
    storage.errors().raise_error(kOutOfStringSpace);
  }
  return compare_text(part, other);
}

/// Exact, with no tolerance.
inline std::partial_ordering compare_numbers(float first, float second) {
  return first <=> second;
}

}  // namespace services
