#include "services/console/timed_pause.h"

#include <cmath>

namespace services {

std::optional<uint32_t> pause_ticks(double seconds) {
  // Written so that NaN fails the test as well.
  if (!(seconds >= 0.0 && seconds <= kLongestPauseSeconds)) {
    return std::nullopt;
  }
  // The default rounding mode: to nearest, an exact half to the even neighbour.
  return static_cast<uint32_t>(std::nearbyint(seconds * kTicksPerSecond));
}

bool TimedPause::tick() {
  if (ticks_left_ == 0) {
    return false;
  }
  timer_.wait_for_tick_after(timer_.ticks());
  --ticks_left_;
  return ticks_left_ > 0;
}

}  // namespace services
