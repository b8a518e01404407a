#pragma once

#include <cstdint>
#include <string_view>

#include "convert/field_scan.h"
#include "services/text/text_operations.h"

namespace genconv {

// The two scans of a data line, both with their points moved.

/// From the first character up to two before the end, formed as a 16-bit integer (-2 for the
/// empty line), stopped by a blank.
inline convert::ScanParameters first_field_scan(std::string_view line) {
  return {.start = 1,
          .last_position = static_cast<int16_t>(services::text_length(line) - 2),
          .blank_ends_field = true,
          .points_shifted = true,
          .setup_line = 3,
          .advance_line = 10};
}

/// From `start` to the end of the line, blanks and all.
inline convert::ScanParameters second_field_scan(std::string_view line, float start) {
  return {.start = start,
          .last_position = services::text_length(line),
          .blank_ends_field = false,
          .points_shifted = true,
          .setup_line = 20,
          .advance_line = 25};
}

}  // namespace genconv
