#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace convert {

enum class ScanOutcome { stopped_at_blank, ran_off };

/// How one field scan of a data line runs. Positions are single-precision and hold whole values.
struct ScanParameters {
  float start;
  /// Fixed by the caller when the scan is set up, from the length of the line: a whole number,
  /// compared with the positions as a single-precision value.
  int16_t last_position;
  bool blank_ends_field;
  /// A "." is replaced by the three characters behind it, then the "."; those are not looked at.
  bool points_shifted;
  /// The calling program's line of the set-up and the steps, and of the advances and the tests.
  int16_t setup_line;
  int16_t advance_line;
};

struct ScanEnd {
  ScanOutcome outcome;
  /// At the blank that stopped the scan, or the first value past the last position (the start
  /// when no step was made).
  float end_position;
};

/// The characters behind a point that a shift takes, before the point itself.
inline constexpr int16_t kCharactersTakenByShift = 3;
inline constexpr std::string_view kBlank = " ";
inline constexpr std::string_view kPoint = ".";

/// scan_field one step at a time, as the program's lines run it: the reference, and the way of
/// a scan whose steps may fail. Out of line, so that the usual way stays small.
[[gnu::cold]] ScanEnd scan_step_by_step(services::ErrorChannel& errors,
                                        services::TextStorage& texts, std::string_view line,
                                        const ScanParameters& scan, services::Text& field_text,
                                        services::Text& current_char);

namespace gathered {

/// The most one step appends: the characters a shift takes, then the point.
inline constexpr std::size_t kMostAppendedByStep = kCharactersTakenByShift + 1;
/// The longest line the scans are gathered for; longer ones go step by step.
inline constexpr std::size_t kLongestLine = 255;
/// What a step holds for a moment besides: its character, and the shifted characters built apart.
inline constexpr std::size_t kMostHeldByStep = 1 + kMostAppendedByStep;

/// The start of `scan` as a whole number, when the scan can be gathered: a whole start from 1
/// and a last position within a line of at most kLongestLine; else 0. A start that is no number
/// fails the comparisons.
inline int gathered_start(std::string_view line, const ScanParameters& scan) {
  // Within these bounds the start converts to int exactly when it is whole.
  if (line.size() > kLongestLine || !(scan.start >= 1.0f && scan.start <= 32767.0f) ||
      scan.last_position > static_cast<int>(line.size())) {
    return 0;
  }
  const auto start = static_cast<int>(scan.start);
  return static_cast<float>(start) == scan.start ? start : 0;
}

/// The most the steps from the whole `start` can append, when there are any: a step no more
/// bytes than it passes over, a shift its point for the fourth and no more characters than the
/// line still has, so all of them no more than the line from the start on.
inline std::size_t most_appended(std::string_view line, int start) {
  return line.size() - static_cast<std::size_t>(start - 1);
}

/// Whether the storage and the field text have room for `most` appended and what a step holds.
inline bool room_for_steps(const services::TextStorage& texts, const services::Text& field_text,
                           std::size_t most) {
  return field_text.bytes().size() + most <= static_cast<std::size_t>(services::kMaxTextLength) &&
         texts.has_room(most + kMostHeldByStep);
}

/// Whether no step of `scan` can raise, with the storage and the field text as they are: a scan
/// that can be gathered, and makes no step or has the room for its steps.
inline bool no_step_can_fail(const services::TextStorage& texts, std::string_view line,
                             const ScanParameters& scan, const services::Text& field_text) {
  const int start = gathered_start(line, scan);
  return start != 0 && (scan.last_position < start ||
                        room_for_steps(texts, field_text, most_appended(line, start)));
}

/// The bytes of a word the gathered scan looks at together.
inline constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t kEveryByte = ~std::uint64_t{0} / 0xFF;  // 0x01 in each byte

/// The eight bytes at `from` as a number, the first the lowest.
inline std::uint64_t load_word(const char* from) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, from, kWordBytes);
  } else {
    for (std::size_t i = 0; i < kWordBytes; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(from[i])} << (8 * i);
    }
  }
  return word;
}

/// load_word of the eight bytes from `at`, which lies in the line; those behind it are 0.
inline std::uint64_t word_at(std::string_view line, std::size_t at) {
  if (at + kWordBytes <= line.size()) [[likely]] {
    return load_word(line.data() + at);
  }
  if (line.size() >= kWordBytes) {
    // The line's last eight bytes, those before `at` shifted out.
    return load_word(line.data() + line.size() - kWordBytes) >>
           (8 * (at + kWordBytes - line.size()));
  }
  std::uint64_t word = 0;
  for (std::size_t i = at; i < line.size(); ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(line[i])} << (8 * (i - at));
  }
  return word;
}

/// The eight bytes of `word` at `to`, the lowest first.
inline void put_word(char* to, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &word, kWordBytes);
  } else {
    for (std::size_t i = 0; i < kWordBytes; ++i) {
      to[i] = static_cast<char>(word >> (8 * i));
    }
  }
}

/// The bytes of `word` before the first that is `byte`, or all eight. (The top bit of a byte of
/// the mask is exact up to the first byte found, which is all that is asked.)
inline std::size_t bytes_before(std::uint64_t word, char byte) {
  const std::uint64_t diff = word ^ (kEveryByte * static_cast<unsigned char>(byte));
  const std::uint64_t found = (diff - kEveryByte) & ~diff & (kEveryByte << 7);
  return found == 0 ? kWordBytes : static_cast<std::size_t>(std::countr_zero(found)) / 8;
}

/// The point at `from` and the three characters behind it, at `to` as the three, then the point.
inline void put_shifted(char* to, const char* from) {
  if constexpr (std::endian::native == std::endian::little) {
    // The four bytes as one number, its lowest byte (the point) moved to the top.
    std::uint32_t four = 0;
    std::memcpy(&four, from, sizeof four);
    four = four >> 8 | std::uint32_t{static_cast<unsigned char>(kPoint.front())} << 24;
    std::memcpy(to, &four, sizeof four);
  } else {
    std::memcpy(to, from + 1, kCharactersTakenByShift);
    to[kCharactersTakenByShift] = kPoint.front();
  }
}

/// scan_step_by_step on the bytes, for a scan of which no step can fail: the field text, the
/// character under the scan, the storage in use, the current line and the end are the same.
/// The field is written straight into the room behind the field text and charged once, and the
/// character under the scan is set once, to the last one a step took. Inline, so that a
/// program's scan, whose rule and lines are fixed, is built where it is made.
/// `start` is the whole start gathered_start found, with a step to make.
template <bool kBlankEnds, bool kPointsShifted>
[[gnu::always_inline]] inline ScanEnd gather(services::ErrorChannel& errors,
                                             services::TextStorage& texts, std::string_view line,
                                             const ScanParameters& scan, int start,
                                             services::Text& field_text,
                                             services::Text& current_char) {
  // From here on 0-based: the first step's character, and one past the last position's.
  const auto first = static_cast<std::size_t>(start - 1);
  const auto end = static_cast<std::size_t>(scan.last_position);
  // What the steps append, and a word's room behind it for the bytes a word writes past them.
  char* const room = texts.room_behind(field_text, most_appended(line, start) + kWordBytes);
  if (room == nullptr) [[unlikely]] {
    // No memory for the field: the step that needs it raises as it would.
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  char* out = room;
  const char* const bytes = line.data();
  std::size_t at = first;
  std::size_t looked_at = 0;  // the index of the character the last step took
  ScanOutcome outcome = ScanOutcome::ran_off;
  if constexpr (!kPointsShifted) {
    // A word at a time: every step takes its character until a blank stops one.
    for (;;) {
      const std::uint64_t word = word_at(line, at);
      put_word(out, word);
      const std::size_t taken = kBlankEnds ? bytes_before(word, kBlank.front()) : kWordBytes;
      if (taken >= end - at) {
        out += end - at;
        at = end;
        looked_at = end - 1;
        break;
      }
      out += taken;
      at += taken;
      if (taken != kWordBytes) {
        errors.set_current_line(scan.setup_line);
        outcome = ScanOutcome::stopped_at_blank;
        looked_at = at;
        break;
      }
    }
  }
  if constexpr (kPointsShifted) {
    // A byte at a time, by pointers: the one a step looks at, and the one past the last position.
    const char* from = bytes + at;
    const char* const stop = bytes + end;
    const char* looked = from;
    for (;;) {
      const char character = *from;
      if (kBlankEnds && character == kBlank.front()) {
        errors.set_current_line(scan.setup_line);
        outcome = ScanOutcome::stopped_at_blank;
        looked = from;
        break;
      }
      if (character == kPoint.front()) {
        // The three characters behind the point (fewer at the end of the line), then the point.
        const auto behind = static_cast<std::size_t>(bytes + line.size() - from - 1);
        if (behind >= static_cast<std::size_t>(kCharactersTakenByShift)) {
          put_shifted(out, from);
          out += kCharactersTakenByShift + 1;
        } else {
          out = std::copy_n(from + 1, behind, out);
          *out++ = kPoint.front();
        }
        looked = from;
        from += kCharactersTakenByShift + 1;
        if (from >= stop) {
          break;
        }
        continue;
      }
      *out++ = character;
      if (++from == stop) {
        looked = from - 1;
        break;
      }
    }
    at = static_cast<std::size_t>(from - bytes);
    looked_at = static_cast<std::size_t>(looked - bytes);
  }
  // Neither can fail: no_step_can_fail found the room, and the character lies in the line.
  texts.kept_behind(field_text, static_cast<std::size_t>(out - room));
  texts.assign_character(current_char, bytes[looked_at]);
  return {outcome, static_cast<float>(static_cast<int>(at) + 1)};
}

/// gather for the rule `scan` names.
[[gnu::always_inline]] inline ScanEnd gather_by_rule(services::ErrorChannel& errors,
                                                     services::TextStorage& texts,
                                                     std::string_view line,
                                                     const ScanParameters& scan, int start,
                                                     services::Text& field_text,
                                                     services::Text& current_char) {
  if (scan.points_shifted) {
    return scan.blank_ends_field
               ? gather<true, true>(errors, texts, line, scan, start, field_text, current_char)
               : gather<false, true>(errors, texts, line, scan, start, field_text, current_char);
  }
  return scan.blank_ends_field
             ? gather<true, false>(errors, texts, line, scan, start, field_text, current_char)
             : gather<false, false>(errors, texts, line, scan, start, field_text, current_char);
}

}  // namespace gathered

/// Scans `line` from the start, appending the field's characters to `field_text` and leaving the
/// character under the scan in `current_char`. The current line follows the part of the scan that
/// runs and stays at the line where the scan ended. Raises 14 in a step when storage is full.
/// Inline, so that a program's scan, whose rule is fixed, is built where it is made: the gathered
/// way when no step can fail, else step by step.
inline ScanEnd scan_field(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char) {
  // The set-up cannot fail, so only the steps and the tests need their lines.
  errors.set_current_line(scan.advance_line);
  const int start = gathered::gathered_start(line, scan);
  if (start == 0) [[unlikely]] {
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  if (scan.last_position < start) {
    return {ScanOutcome::ran_off, scan.start};  // no step: nothing changes
  }
  if (!gathered::room_for_steps(texts, field_text, gathered::most_appended(line, start)))
      [[unlikely]] {
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  return gathered::gather_by_rule(errors, texts, line, scan, start, field_text, current_char);
}

}  // namespace convert
