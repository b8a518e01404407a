#pragma once

#include <cstdint>
#include <string_view>

#include "convert/field_scan.h"

namespace convert {

/// The characters behind a point that a shift takes.
inline constexpr int16_t kCharactersTakenByShift = 3;

/// scan_field one step at a time, as the program's lines run it, for a scan whose steps may
/// fail. Apart from scan_field so that its usual path, on the bytes, stays small.
ScanEnd scan_step_by_step(services::ErrorChannel& errors, services::TextStorage& texts,
                          std::string_view line, const ScanParameters& scan,
                          services::Text& field_text, services::Text& current_char);

}  // namespace convert
