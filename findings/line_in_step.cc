#include "findings/line_in_step.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "findings/byte_words.h"
#include "findings/dos_lines.h"

namespace findings {
namespace {

constexpr char kBlank = ' ';
constexpr char kPoint = '.';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kEndMarker = "END";
/// What `line_in_step` gives for a line it cannot pair.
constexpr std::size_t kNotInStep = std::string_view::npos;
/// Bytes below this are control bytes, CR, LF and 1Ah among them.
constexpr unsigned char kControlsBelow = 0x20;
constexpr std::size_t kWord = sizeof(uint64_t);
/// A moved point and the three characters it takes with it.
constexpr std::size_t kMoved = 4;
/// gpnconv never writes the two characters a data line begins with.
constexpr std::size_t kUnwritten = 2;

/// The high bit of the first control byte of `word`, if any, exactly; above it maybe of others.
uint64_t controls_in(uint64_t word) {
  return (word - kEveryByte * kControlsBelow) & ~word & kHighBits;
}

uint16_t two_at(const char* bytes) {
  uint16_t two;
  std::memcpy(&two, bytes, sizeof two);
  return two;
}

/// A CR and an LF, in memory order.
constexpr uint16_t kLineEnd = kCarriageReturn | kLineFeed << 8;
/// Bytes looked at from a word's start: the word, and the point at its end with what it takes.
constexpr std::size_t kWordReach = kWord + kMoved - 1;

/// The line at `s` and its result at `r`, both with bytes up to `reach`, the source up to `end`:
/// its length when it is paired in step, else kNotInStep. A word at a time: each byte stands
/// where it stands in both, but those a moved point takes, which are looked at point by point.
template <Program kProgram>
[[gnu::always_inline]] inline std::size_t line_in_step(const char* s, const char* r,
                                                       const char* reach, const char* end,
                                                       bool source_ends) {
  std::size_t at = 0;
  if (kProgram == Program::gpnconv) {
    if (reach - s < static_cast<std::ptrdiff_t>(kUnwritten) || two_at(s) != two_at("  ") ||
        two_at(r) != two_at("  ")) {
      return kNotInStep;
    }
    // The first field stands as it is, points and all, up to the blank behind it.
    for (at = kUnwritten;; at += kWord) {
      if (at >= DosLines::kLongestLine || s + at + kWord > reach) {
        return kNotInStep;
      }
      const uint64_t word = word_at(s + at);
      const uint64_t stops = bytes_that_are(word, kBlank) | controls_in(word);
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
  }
  uint64_t spilt = 0;  // the bytes the points of the word before take in this one
  for (;; at += kWord) {
    if (at >= DosLines::kLongestLine || s + at + kWordReach > reach) {
      return kNotInStep;
    }
    const uint64_t word = word_at(s + at);
    const uint64_t points = bytes_that_are(word, kPoint);
    const uint64_t controls = controls_in(word);
    // The bytes of the line: those in front of its first control byte.
    const uint64_t line = ((controls & (~controls + 1)) >> 7) - 1;
    // Each point's byte and the three behind it; points closer than that fail below, whatever
    // the sum gives.
    constexpr uint64_t kFour = 0x01010101;
    const uint64_t taken = points * kFour | spilt;
    spilt = ((points >> 32) * kFour) >> 32;
    if ((bytes_not_zero(word ^ word_at(r + at)) & ~taken & line) != 0) {
      return kNotInStep;
    }
    for (uint64_t each = points & line; each != 0; each &= each - 1) {
      const std::size_t point = at + static_cast<std::size_t>(std::countr_zero(each)) / 8;
      if (!moved_by_three(s + point, r + point)) {
        return kNotInStep;
      }
    }
    if (controls == 0) {
      continue;
    }
    const std::size_t length = at + static_cast<std::size_t>(std::countr_zero(controls)) / 8;
    if (length >= DosLines::kLongestLine || two_at(s + length) != kLineEnd ||
        two_at(r + length) != kLineEnd) {
      return kNotInStep;
    }
    const bool alone = s + length + 2 < end ? s[length + 2] != kLineFeed : source_ends;
    return alone ? length : kNotInStep;
  }
}

template <Program kProgram>
LinesInStep lines_in_step(std::string_view source, bool source_ends, std::string_view result) {
  const char* s = source.data();
  const char* r = result.data();
  const char* const reach = s + std::min(source.size(), result.size());
  const char* const end = s + source.size();
  std::size_t lines = 0;
  for (;; ++lines) {
    if (kProgram == Program::genconv && std::string_view(s, end).starts_with(kEndMarker)) {
      break;  // an end marker, or a header behind it
    }
    const std::size_t length = line_in_step<kProgram>(s, r, reach, end, source_ends);
    if (length == kNotInStep) {
      break;
    }
    s += length + 2;
    r += length + 2;
  }
  const auto bytes = static_cast<std::size_t>(s - source.data());
  return {lines, bytes, bytes};
}

/// Where the first byte that `found` gives stands from `at` on, a word at a time: kNotInStep
/// when there is none in reach of `end`, or before `most`.
template <class Found>
[[gnu::always_inline]] inline std::size_t first_of(const char* at, const char* end,
                                                   std::size_t most, Found found) {
  for (std::size_t offset = 0; offset < most && at + offset + kWord <= end; offset += kWord) {
    if (const uint64_t bytes = found(word_at(at + offset)); bytes != 0) {
      return offset + static_cast<std::size_t>(std::countr_zero(bytes)) / 8;
    }
  }
  return kNotInStep;
}

}  // namespace

LinesInStep lines_in_step(Program program, std::string_view source, bool source_ends,
                          std::string_view result) {
  return program == Program::gpnconv ? lines_in_step<Program::gpnconv>(source, source_ends, result)
                                     : lines_in_step<Program::genconv>(source, source_ends, result);
}

// A plain data line is paired with the result line up to its first CR, which an LF follows.
LinesInStep unjudged_lines_in_step(std::string_view source, bool source_ends,
                                   std::string_view result) {
  const char* s = source.data();
  const char* r = result.data();
  const char* const end = s + source.size();
  const char* const written_end = r + result.size();
  std::size_t lines = 0;
  for (;; ++lines) {
    if (std::string_view(s, end).starts_with(kEndMarker)) {
      break;  // an end marker, or a header behind it
    }
    const std::size_t length = first_of(s, end, DosLines::kLongestLine, controls_in);
    if (length >= DosLines::kLongestLine || two_at(s + length) != kLineEnd ||
        !(s + length + 2 < end ? s[length + 2] != kLineFeed : source_ends)) {
      break;
    }
    const std::size_t written = first_of(r, written_end, result.size(), [](uint64_t word) {
      return bytes_that_are(word, kCarriageReturn);
    });
    if (written == kNotInStep || r + written + 1 >= written_end || r[written + 1] != kLineFeed) {
      break;
    }
    s += length + 2;
    r += written + 2;
  }
  return {lines, static_cast<std::size_t>(s - source.data()),
          static_cast<std::size_t>(r - result.data())};
}

}  // namespace findings
