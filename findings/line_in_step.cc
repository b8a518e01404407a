#include "findings/line_in_step.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "findings/dos_lines.h"

namespace findings {
namespace {

constexpr char kBlank = ' ';
constexpr char kPoint = '.';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
/// Bytes below this are control bytes, CR and LF among them.
constexpr unsigned char kControlsBelow = 0x0E;
constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;
constexpr std::size_t kWord = sizeof(uint64_t);
/// The characters a moved point takes with it, and the point: one place earlier in the result.
constexpr std::size_t kMoved = 4;
/// gpnconv never writes the two characters a data line begins with.
constexpr std::size_t kUnwritten = 2;

uint64_t word_at(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

uint32_t four_at(const char* bytes) {
  uint32_t four;
  std::memcpy(&four, bytes, sizeof four);
  return four;
}

/// Whether the point at `from` and the three bytes behind it are the point and three digits,
/// which `to` holds one place earlier with the point behind them (bytes in memory order).
bool moved_by_three(const char* from, const char* to) {
  static_assert(std::endian::native == std::endian::little);
  const uint32_t digits = four_at(from) >> 8;  // the three behind the point, a zero above
  const uint32_t values = digits ^ 0x303030;   // each 0 to 9 when it is a digit
  return four_at(to) == (digits | uint32_t{kPoint} << 24) && (values & 0xF0F0F0) == 0 &&
         ((values + 0x060606) & 0x101010) == 0;
}

/// The high bit of each byte of `word` that is `byte`, and of no other (no carry crosses bytes).
uint64_t bytes_that_are(uint64_t word, char byte) {
  const uint64_t differ = word ^ (kEveryByte * static_cast<unsigned char>(byte));
  return ~(((differ & ~kHighBits) + ~kHighBits) | differ) & kHighBits;
}

/// The high bit of the first control byte of `word`, if any, exactly; above it maybe of others.
uint64_t controls_in(uint64_t word) {
  return (word - kEveryByte * kControlsBelow) & ~word & kHighBits;
}

bool is_control(char byte) {
  return static_cast<unsigned char>(byte) < kControlsBelow;
}

}  // namespace

// The look in place with the line's end found in the same pass: from one stop to the next (the
// first field's blank, a point, a control byte) the bytes compared eight at a time.
std::size_t faithful_line_in_step(Program program, std::string_view source, bool source_ends,
                                  std::string_view result) {
  const char* s = source.data();
  const char* r = result.data();
  const std::size_t reach = std::min(source.size(), result.size());
  std::size_t i = 0;
  char stop = kPoint;
  if (program == Program::gpnconv) {
    if (reach < kUnwritten || s[0] != kBlank || s[1] != kBlank || r[0] != kBlank ||
        r[1] != kBlank) {
      return kNotInStep;
    }
    i = kUnwritten;
    stop = kBlank;  // the first field stands as it is, points and all
  }
  for (;;) {
    std::size_t at = i;
    for (;; at += kWord) {
      if (at >= DosLines::kLongestLine) {
        return kNotInStep;
      }
      if (at + kWord > reach) {
        for (; at < reach && s[at] != stop && !is_control(s[at]); ++at) {
          if (s[at] != r[at]) {
            return kNotInStep;
          }
        }
        if (at == reach) {
          return kNotInStep;
        }
        break;
      }
      const uint64_t word = word_at(s + at);
      const uint64_t stops = bytes_that_are(word, stop) | controls_in(word);
      // The bytes in front of the first stop; all of them when there is none.
      const uint64_t before = ((stops & (~stops + 1)) >> 7) - 1;
      if (((word ^ word_at(r + at)) & before) != 0) {
        return kNotInStep;
      }
      if (stops != 0) {
        at += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        break;
      }
    }
    const char byte = s[at];
    if (byte == kCarriageReturn) {
      if (at >= DosLines::kLongestLine || at + 1 >= reach || s[at + 1] != kLineFeed ||
          r[at] != kCarriageReturn || r[at + 1] != kLineFeed) {
        return kNotInStep;
      }
      const bool alone = at + 2 < source.size() ? s[at + 2] != kLineFeed : source_ends;
      return alone ? at : kNotInStep;
    }
    if (byte == kLineFeed) {
      return kNotInStep;
    }
    if (byte == stop && stop == kBlank) {
      if (r[at] != kBlank) {
        return kNotInStep;
      }
      stop = kPoint;
      i = at + 1;
    } else if (byte == stop) {
      if (at + kMoved > reach || !moved_by_three(s + at, r + at)) {
        return kNotInStep;
      }
      i = at + kMoved;
    } else {
      if (r[at] != byte) {  // a control byte that ends nothing
        return kNotInStep;
      }
      i = at + 1;
    }
  }
}

}  // namespace findings
