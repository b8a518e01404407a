#pragma once

#include <cstdint>
#include <string>

namespace services {

/// An integer as the screen prints it: a sign character (blank, or "-" below zero), the digits of
/// its magnitude without leading zeros, and one blank.
std::string number_text(int32_t value);

}  // namespace services
