#pragma once

#include <cstdint>
#include <optional>

namespace services {

inline constexpr int kPrintZoneWidth = 14;

/// The blanks that take the cursor from `column` (from 1) to the start of the next print zone,
/// zones of 14 columns counted from column 0; nothing when the next zone would leave too little of
/// the row, and the screen's new line is made instead.
std::optional<int> blanks_to_next_print_zone(int16_t column, int screen_columns);

}  // namespace services
