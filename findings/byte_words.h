#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace findings {

// Eight bytes looked at as one word, for the looks that compare a source line and its result.

inline constexpr uint64_t kEveryByte = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

inline uint64_t word_at(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline uint32_t four_at(const char* bytes) {
  uint32_t four;
  std::memcpy(&four, bytes, sizeof four);
  return four;
}

/// Whether the point at `from` and the three bytes behind it are the point and three digits,
/// which `to` holds one place earlier with the point behind them (bytes in memory order).
inline bool moved_by_three(const char* from, const char* to) {
  static_assert(std::endian::native == std::endian::little);
  const uint32_t digits = four_at(from) >> 8;  // the three behind the point, a zero above
  const uint32_t values = digits ^ 0x303030;   // each 0 to 9 when it is a digit
  return four_at(to) == (digits | uint32_t{'.'} << 24) && (values & 0xF0F0F0) == 0 &&
         ((values + 0x060606) & 0x101010) == 0;
}

/// The high bit of each byte of `word` that is not 0.
inline uint64_t bytes_not_zero(uint64_t word) {
  return (((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
}

/// The high bit of each byte of `word` that is `byte`, and of no other (no carry crosses bytes).
inline uint64_t bytes_that_are(uint64_t word, char byte) {
  return ~bytes_not_zero(word ^ (kEveryByte * static_cast<unsigned char>(byte))) & kHighBits;
}

}  // namespace findings
