#include "convert/field_scan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "convert/field_scan_steps.h"
#include "services/text/text_operations.h"

namespace convert {
namespace {

/// The most one step appends: the characters a shift takes, then the point.
constexpr std::size_t kMostAppendedByStep = kCharactersTakenByShift + 1;
/// The longest line the scans are gathered for; longer ones go step by step.
constexpr std::size_t kLongestLine = 255;
/// What a step holds for a moment besides: its character, and the shifted characters built apart.
constexpr std::size_t kMostHeldByStep = 1 + kMostAppendedByStep;

}  // namespace

// Whole positions from 1 that stay within a line of at most kLongestLine, and room in the
// storage and in the field text for the most its steps could append and hold. A position that
// is no number fails the comparisons.
bool no_step_can_fail(const services::TextStorage& texts, std::string_view line,
                      const ScanParameters& scan, const services::Text& field_text) {
  // Within these bounds both positions convert to int exactly when they are whole.
  if (line.size() > kLongestLine || !(scan.start >= 1.0f && scan.start <= 32767.0f) ||
      !(scan.last_position >= -32768.0f && scan.last_position <= static_cast<float>(line.size()))) {
    return false;
  }
  const auto start = static_cast<int>(scan.start);
  const auto last = static_cast<int>(scan.last_position);
  if (static_cast<float>(start) != scan.start || static_cast<float>(last) != scan.last_position) {
    return false;
  }
  const std::size_t most_appended =
      last >= start ? kMostAppendedByStep * static_cast<std::size_t>(last - start + 1) : 0;
  return field_text.bytes().size() + most_appended <=
             static_cast<std::size_t>(services::kMaxTextLength) &&
         texts.has_room(most_appended + kMostHeldByStep);
}

// The field is gathered apart and appended to the field text once, and the character under the
// scan is set once, to the last one a step took.
ScanEnd scan_gathered(services::ErrorChannel& errors, services::TextStorage& texts,
                      std::string_view line, const ScanParameters& scan, services::Text& field_text,
                      services::Text& current_char) {
  std::array<char, kMostAppendedByStep * kLongestLine> gathered;
  std::size_t length = 0;
  // Whole numbers, as no_step_can_fail found them; the last may lie below 1 (no step).
  const auto last = static_cast<int>(scan.last_position);
  auto position = static_cast<int>(scan.start);
  int looked_at = 0;  // the position of the last character a step took, none yet
  ScanOutcome outcome = ScanOutcome::ran_off;
  while (position <= last) {
    const std::string_view character(line.data() + (position - 1), 1);
    looked_at = position;
    const StepAction action = step_action(scan.blank_ends_field, scan.points_shifted, character);
    if (action == StepAction::take) {
      gathered[length++] = character.front();
      ++position;
      continue;
    }
    if (action == StepAction::stop) {
      errors.set_current_line(scan.setup_line);
      outcome = ScanOutcome::stopped_at_blank;
      break;
    }
    // The three characters behind the point (fewer at the end of the line), then the point.
    const std::string_view taken =
        line.substr(static_cast<std::size_t>(position), kCharactersTakenByShift);
    if (taken.size() == kCharactersTakenByShift) {
      std::memcpy(gathered.data() + length, taken.data(), kCharactersTakenByShift);
    } else {
      std::copy(taken.begin(), taken.end(), gathered.data() + length);
    }
    length += taken.size();
    gathered[length++] = kPoint.front();
    position += kCharactersTakenByShift + 1;
  }
  // Neither can fail: no_step_can_fail found the room, and the character lies in the line.
  texts.append_to(field_text, {gathered.data(), length});
  if (looked_at > 0) {
    texts.assign_character(current_char, line[static_cast<std::size_t>(looked_at - 1)]);
  }
  return {outcome, static_cast<float>(position)};
}

ScanEnd scan_field(services::ErrorChannel& errors, services::TextStorage& texts,
                   std::string_view line, const ScanParameters& scan, services::Text& field_text,
                   services::Text& current_char) {
  // The set-up cannot fail, so only the steps and the tests need their lines.
  errors.set_current_line(scan.advance_line);
  return no_step_can_fail(texts, line, scan, field_text)
             ? scan_gathered(errors, texts, line, scan, field_text, current_char)
             : scan_step_by_step(errors, texts, line, scan, field_text, current_char);
}

}  // namespace convert
