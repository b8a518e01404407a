#pragma once

#include <cstdint>

namespace host {

/// The system timer: 1193180/65536 ticks a second, counted from midnight.
class TickTimer {
 public:
  virtual ~TickTimer() = default;
  virtual uint32_t ticks() = 0;
  /// Sleeps until the count differs from `seen`, without spinning.
  virtual void wait_for_tick_after(uint32_t seen) = 0;
};

}  // namespace host
