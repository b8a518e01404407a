#pragma once

#include <cstdint>
#include <optional>

#include "host/interfaces/tick_timer.h"

namespace services {

/// Timer ticks a second: 1193180 / 65536.
inline constexpr double kTicksPerSecond = 18.20648193359375;
inline constexpr double kLongestPauseSeconds = 86400.0;

/// The ticks of a pause of `seconds`, rounded to nearest with ties to even; nothing when the value
/// lies outside 0 to 86400.
std::optional<uint32_t> pause_ticks(double seconds);

/// A pause counted in tick boundaries of the timer. The keyboard is not looked at meanwhile.
class TimedPause {
 public:
  explicit TimedPause(host::TickTimer& timer) : timer_(timer) {}

  void start(uint32_t ticks) { ticks_left_ = ticks; }
  /// Waits for the next tick boundary while ticks remain; true while ticks still remain after it.
  bool tick();

 private:
  host::TickTimer& timer_;
  uint32_t ticks_left_ = 0;
};

}  // namespace services
