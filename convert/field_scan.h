#pragma once

#include <cstdint>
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

/// scan_field for one step rule: the gathered way when no step can fail, else step by step.
template <bool kBlankEnds, bool kPointsShifted>
ScanEnd scan_field_by_rule(services::ErrorChannel& errors, services::TextStorage& texts,
                           std::string_view line, const ScanParameters& scan,
                           services::Text& field_text, services::Text& current_char);
extern template ScanEnd scan_field_by_rule<false, false>(services::ErrorChannel&,
                                                         services::TextStorage&, std::string_view,
                                                         const ScanParameters&, services::Text&,
                                                         services::Text&);
extern template ScanEnd scan_field_by_rule<true, false>(services::ErrorChannel&,
                                                        services::TextStorage&, std::string_view,
                                                        const ScanParameters&, services::Text&,
                                                        services::Text&);
extern template ScanEnd scan_field_by_rule<false, true>(services::ErrorChannel&,
                                                        services::TextStorage&, std::string_view,
                                                        const ScanParameters&, services::Text&,
                                                        services::Text&);
extern template ScanEnd scan_field_by_rule<true, true>(services::ErrorChannel&,
                                                       services::TextStorage&, std::string_view,
                                                       const ScanParameters&, services::Text&,
                                                       services::Text&);

/// Scans `line` from the start, appending the field's characters to `field_text` and leaving the
/// character under the scan in `current_char`. The current line follows the part of the scan that
/// runs and stays at the line where the scan ended. Raises 14 in a step when storage is full.
/// Inline, so that a program's scan, whose rule is fixed, calls its rule's way straight.
inline ScanEnd scan_field(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char) {
  if (scan.points_shifted) {
    return scan.blank_ends_field
               ? scan_field_by_rule<true, true>(errors, texts, line, scan, field_text, current_char)
               : scan_field_by_rule<false, true>(errors, texts, line, scan, field_text,
                                                 current_char);
  }
  return scan.blank_ends_field
             ? scan_field_by_rule<true, false>(errors, texts, line, scan, field_text, current_char)
             : scan_field_by_rule<false, false>(errors, texts, line, scan, field_text,
                                                current_char);
}

}  // namespace convert
