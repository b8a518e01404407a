#pragma once

#include <cstdint>
#include <functional>

namespace services {

/// What a line's body returns to run on with the line that follows it in the listing.
inline constexpr int16_t kNextLine = -1;

/// One numbered line of a program: its number, as the error report prints it, and its statements.
/// The body returns the number of the line to go on at, or kNextLine.
struct NumberedLine {
  int16_t number;
  std::function<int16_t()> body;
};

}  // namespace services
