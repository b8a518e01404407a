#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>

#include "host/interfaces/tick_timer.h"

namespace host {

/// Ticks of 65536/1193180 s since the monotonic clock's origin.
uint64_t ticks_at(const timespec& time);
/// The first instant at which `ticks_at` gives `tick`.
timespec start_of_tick(uint64_t tick);

/// The PC system timer counted on CLOCK_MONOTONIC: its boundaries fall at exact tick periods of
/// that clock, so a pause is as long as on the PC and unaffected by changes of the wall clock.
class MonotonicTickTimer : public TickTimer {
 public:
  MonotonicTickTimer() = default;
  /// `on_interrupted` runs each time a signal cuts a sleep short: the pause is a wait in which
  /// a resized or continued terminal is drawn again.
  explicit MonotonicTickTimer(std::function<void()> on_interrupted)
      : on_interrupted_(std::move(on_interrupted)) {}

  uint32_t ticks() override;
  /// Sleeps to the next boundary with an absolute deadline, so a signal only shortens one sleep.
  void wait_for_tick_after(uint32_t seen) override;

 private:
  std::function<void()> on_interrupted_;
};

}  // namespace host
