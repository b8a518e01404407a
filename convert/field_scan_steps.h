#pragma once

#include <cstdint>
#include <string_view>

#include "convert/field_scan.h"

namespace convert {

/// The characters behind a point that a shift takes, before the point itself.
inline constexpr int16_t kCharactersTakenByShift = 3;
inline constexpr std::string_view kBlank = " ";
inline constexpr std::string_view kPoint = ".";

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

// scan_field's two ways, for scan_field and the test that holds them to each other alone.

/// scan_field one step at a time, as the program's lines run it: the reference, and the way of
/// a scan whose steps may fail. Apart from scan_field so that its usual way stays small.
ScanEnd scan_step_by_step(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char);

/// Whether no step of `scan` can raise, with the storage and the field text as they are.
bool no_step_can_fail(const services::TextStorage& texts, std::string_view line,
                      const ScanParameters& scan, const services::Text& field_text);

/// scan_step_by_step on the bytes, for a scan of which no step can fail: the field text, the
/// character under the scan, the storage in use, the current line and the end are the same.
ScanEnd scan_gathered(services::ErrorChannel& errors, services::TextStorage& texts,
                      std::string_view line, const ScanParameters& scan, services::Text& field_text,
                      services::Text& current_char);

}  // namespace convert
