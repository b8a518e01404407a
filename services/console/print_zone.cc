/*
 * Turns a cursor column into the distance to the next print zone, or into a new line.
 */
#include "services/console/print_zone.h"

namespace services {

std::optional<int> blanks_to_next_print_zone(int16_t column, int screen_columns) {
  const int from_zero = column - 1;
  const int blanks = kPrintZoneWidth - from_zero % kPrintZoneWidth;
  // With 80 columns, column 56 gives 1 blank (56 + 14 < 80), column 57 none (70 + 14 >= 80).
  if (from_zero + blanks + kPrintZoneWidth >= screen_columns) {
    return std::nullopt;
  }
  return blanks;
}

}  // namespace services
