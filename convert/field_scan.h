#pragma once

#include <algorithm>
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
ScanEnd scan_step_by_step(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char);

namespace gathered {

/// The most one step appends: the characters a shift takes, then the point.
inline constexpr std::size_t kMostAppendedByStep = kCharactersTakenByShift + 1;
/// The longest line the scans are gathered for; longer ones go step by step.
inline constexpr std::size_t kLongestLine = 255;
/// What a step holds for a moment besides: its character, and the shifted characters built apart.
inline constexpr std::size_t kMostHeldByStep = 1 + kMostAppendedByStep;

/// The most the steps of a scan from the whole `start` can append: a step no more bytes than it
/// passes over, a shift its point for the fourth and no more characters than the line still
/// has, so all of them no more than the line from the start on.
inline std::size_t most_appended(std::string_view line, int start, int last) {
  return last >= start ? line.size() - static_cast<std::size_t>(start - 1) : 0;
}

/// Whether no step of `scan` can raise, with the storage and the field text as they are: a whole
/// start from 1, a last position within a line of at most kLongestLine, and room in the storage
/// and in the field text for the most its steps could append and hold. A start that is no
/// number fails the comparisons.
inline bool no_step_can_fail(const services::TextStorage& texts, std::string_view line,
                             const ScanParameters& scan, const services::Text& field_text) {
  // Within these bounds the start converts to int exactly when it is whole.
  if (line.size() > kLongestLine || !(scan.start >= 1.0f && scan.start <= 32767.0f) ||
      scan.last_position > static_cast<int>(line.size())) {
    return false;
  }
  const auto start = static_cast<int>(scan.start);
  if (static_cast<float>(start) != scan.start) {
    return false;
  }
  const std::size_t most = most_appended(line, start, scan.last_position);
  return field_text.bytes().size() + most <= static_cast<std::size_t>(services::kMaxTextLength) &&
         texts.has_room(most + kMostHeldByStep);
}

/// scan_step_by_step on the bytes, for a scan of which no step can fail: the field text, the
/// character under the scan, the storage in use, the current line and the end are the same.
/// The field is written straight into the room behind the field text and charged once, and the
/// character under the scan is set once, to the last one a step took. Inline, so that a
/// program's scan, whose rule and lines are fixed, is built where it is made.
template <bool kBlankEnds, bool kPointsShifted>
[[gnu::always_inline]] inline ScanEnd gather(services::ErrorChannel& errors,
                                             services::TextStorage& texts, std::string_view line,
                                             const ScanParameters& scan, services::Text& field_text,
                                             services::Text& current_char) {
  // A whole start, as no_step_can_fail found it; the last position may lie below 1.
  const auto start = static_cast<int>(scan.start);
  const int last = scan.last_position;
  if (last < start) {
    return {ScanOutcome::ran_off, scan.start};  // no step: nothing changes
  }
  // From here on 0-based: the first step's character, and one past the last position's.
  const auto first = static_cast<std::size_t>(start - 1);
  const auto end = static_cast<std::size_t>(last);
  char* const room = texts.room_behind(field_text, most_appended(line, start, last));
  if (room == nullptr) [[unlikely]] {
    // No memory for the field: the step that needs it raises as it would.
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  char* out = room;
  const char* const bytes = line.data();
  std::size_t at = first;
  std::size_t looked_at = 0;  // the index of the character the last step took
  ScanOutcome outcome = ScanOutcome::ran_off;
  for (;;) {
    const char character = bytes[at];
    if (kBlankEnds && character == kBlank.front()) {
      errors.set_current_line(scan.setup_line);
      outcome = ScanOutcome::stopped_at_blank;
      looked_at = at;
      break;
    }
    if (kPointsShifted && character == kPoint.front()) {
      // The three characters behind the point (fewer at the end of the line), then the point.
      const std::size_t shifted =
          std::min(static_cast<std::size_t>(kCharactersTakenByShift), line.size() - at - 1);
      if (shifted == kCharactersTakenByShift) {
        std::memcpy(out, bytes + at + 1, kCharactersTakenByShift);
      } else {
        std::copy_n(bytes + at + 1, shifted, out);
      }
      out += shifted;
      *out++ = kPoint.front();
      looked_at = at;
      at += kCharactersTakenByShift + 1;
      if (at >= end) {
        break;
      }
      continue;
    }
    *out++ = character;
    if (++at == end) {
      looked_at = at - 1;
      break;
    }
  }
  // Neither can fail: no_step_can_fail found the room, and the character lies in the line.
  texts.kept_behind(field_text, static_cast<std::size_t>(out - room));
  texts.assign_character(current_char, bytes[looked_at]);
  return {outcome, static_cast<float>(static_cast<int>(at) + 1)};
}

/// gather for the rule `scan` names.
[[gnu::always_inline]] inline ScanEnd gather_by_rule(
    services::ErrorChannel& errors, services::TextStorage& texts, std::string_view line,
    const ScanParameters& scan, services::Text& field_text, services::Text& current_char) {
  if (scan.points_shifted) {
    return scan.blank_ends_field
               ? gather<true, true>(errors, texts, line, scan, field_text, current_char)
               : gather<false, true>(errors, texts, line, scan, field_text, current_char);
  }
  return scan.blank_ends_field
             ? gather<true, false>(errors, texts, line, scan, field_text, current_char)
             : gather<false, false>(errors, texts, line, scan, field_text, current_char);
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
  if (!gathered::no_step_can_fail(texts, line, scan, field_text)) [[unlikely]] {
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  return gathered::gather_by_rule(errors, texts, line, scan, field_text, current_char);
}

}  // namespace convert
