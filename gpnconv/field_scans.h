#pragma once

#include <string_view>

#include "convert/field_scan.h"
#include "services/text/text_operations.h"

namespace gpnconv {

// The three scans of a data line, each to the end of the line and stopped by a blank; the
// first leaves its points alone. `start` is where the program begins each.

inline convert::ScanParameters first_field_scan(std::string_view line) {
  return {.start = 3,
          .last_position = services::text_length(line),
          .blank_ends_field = true,
          .points_shifted = false,
          .setup_line = 1,
          .advance_line = 10};
}

inline convert::ScanParameters second_field_scan(std::string_view line, float start) {
  return {.start = start,
          .last_position = services::text_length(line),
          .blank_ends_field = true,
          .points_shifted = true,
          .setup_line = 20,
          .advance_line = 25};
}

inline convert::ScanParameters third_field_scan(std::string_view line, float start) {
  return {.start = start,
          .last_position = services::text_length(line),
          .blank_ends_field = true,
          .points_shifted = true,
          .setup_line = 30,
          .advance_line = 35};
}

}  // namespace gpnconv
