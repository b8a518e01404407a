#include "convert/field_scan_steps.h"

#include <compare>

#include "services/text/text_operations.h"

namespace convert {
namespace {

using services::append_text;
using services::assign_substring;
using services::compare_numbers;

}  // namespace

// A failure in a step leaves the field text with what the steps before appended and reports the
// step's line.
ScanEnd scan_step_by_step(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char) {
  const auto last_position = static_cast<float>(scan.last_position);
  float position = scan.start;
  while (compare_numbers(position, last_position) != std::partial_ordering::greater) {
    errors.set_current_line(scan.setup_line);
    assign_substring(texts, current_char, line, errors.to_character_position(position), 1);
    const StepAction action = step_action(scan.blank_ends_field, scan.points_shifted, current_char);
    if (action == StepAction::stop) {
      return {ScanOutcome::stopped_at_blank, position};
    }
    if (action == StepAction::shift) {
      // The three characters behind the point, whatever they are, then the point itself. Built
      // apart so that a full storage leaves the field text as it was.
      services::Text moved;
      assign_substring(texts, moved, line, errors.to_character_position(1.0f + position),
                       kCharactersTakenByShift);
      append_text(texts, moved, kPoint);
      append_text(texts, field_text, moved);
      position += kCharactersTakenByShift;
    } else {
      append_text(texts, field_text, current_char);
    }
    errors.set_current_line(scan.advance_line);
    position += 1;
  }
  return {ScanOutcome::ran_off, position};
}

}  // namespace convert
