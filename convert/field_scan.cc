/*
 * Runs the gathered scan out of line; the caller must have found no_step_can_fail true, since room
 * is not tested here.
 */
#include "convert/field_scan.h"

#include "convert/field_scan_steps.h"

namespace convert {

ScanEnd scan_gathered(services::ErrorChannel& errors, services::TextStorage& texts,
                      std::string_view line, const ScanParameters& scan, services::Text& field_text,
                      services::Text& current_char) {
  const int start = gathered::gathered_start(line, scan);
  // Start 5 with last position 4 makes no step, so both texts stay untouched.
  if (scan.last_position < start) {
    return {ScanOutcome::ran_off, scan.start};
  }
  return gathered::gather_by_rule(errors, texts, line, scan, start, field_text, current_char);
}

}  // namespace convert
