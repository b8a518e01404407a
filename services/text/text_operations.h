#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

/// Up to `count` bytes of `text` from position `start` (from 1); empty when `start` lies behind
/// the end. Raises 5 for a start below 1 or a negative count, 14 when storage is full.
Text substring(TextStorage& storage, std::string_view text, int16_t start, int16_t count);

int16_t text_length(std::string_view text);

/// `first` followed by `second`. Raises 15 for a result of 32768 bytes or more, 14 when storage
/// is full. The overload taking a fresh value grows it in place, as `x := x + y` does.
Text concatenate(TextStorage& storage, std::string_view first, std::string_view second);
Text concatenate(TextStorage& storage, Text&& first, std::string_view second);

/// Byte by byte as unsigned values; a value that is a prefix of the other is the smaller.
std::strong_ordering compare_text(std::string_view first, std::string_view second);

/// Exact, with no tolerance.
std::partial_ordering compare_numbers(float first, float second);

inline constexpr int16_t kStringTooLong = 15;

}  // namespace services
