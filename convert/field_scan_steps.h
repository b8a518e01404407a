#pragma once

#include <string_view>

#include "convert/field_scan.h"

namespace convert {

/// What a step does with the character under the scan: a blank stops a scan that a blank ends,
/// a point is shifted by a scan that shifts points, anything else is taken into the field.
enum class StepAction { take, stop, shift };
inline StepAction step_action(bool blank_ends_field, bool points_shifted,
                              std::string_view character) {
  if (blank_ends_field && character == kBlank) {
    return StepAction::stop;
  }
  if (points_shifted && character == kPoint) {
    return StepAction::shift;
  }
  return StepAction::take;
}

// scan_field's gathered way, for the test that holds it to the step-by-step one alone.

using gathered::no_step_can_fail;

/// gathered::gather for the rule `scan` names, out of line.
ScanEnd scan_gathered(services::ErrorChannel& errors, services::TextStorage& texts,
                      std::string_view line, const ScanParameters& scan, services::Text& field_text,
                      services::Text& current_char);

}  // namespace convert
