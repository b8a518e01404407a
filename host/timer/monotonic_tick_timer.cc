/*
 * Converts between CLOCK_MONOTONIC time and tick numbers in integer arithmetic, and sleeps from
 * one tick to the next. A wait reads the current tick, computes the start of the following one and
 * sleeps until that instant, then checks the clock again.
 */
#include "host/timer/monotonic_tick_timer.h"

#include <cerrno>

namespace host {
namespace {

constexpr uint64_t kTicksPerPeriod = 1193180;  // ticks in kSecondsPerPeriod
constexpr uint64_t kSecondsPerPeriod = 65536;
constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

uint64_t now_in_ticks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return ticks_at(now);
}

}  // namespace

uint64_t ticks_at(const timespec& time) {
  // floor((s + ns / 1e9) * 1193180 / 65536), split so that no product leaves 64 bits.
  const uint64_t scaled_seconds = static_cast<uint64_t>(time.tv_sec) * kTicksPerPeriod;
  const uint64_t whole = scaled_seconds / kSecondsPerPeriod;
  // One second gives 1193180 / 65536 = 18, remainder 13532. The sum stays below about 1.3e15.
  const uint64_t remainder_ns = (scaled_seconds % kSecondsPerPeriod) * kNanosecondsPerSecond +
                                static_cast<uint64_t>(time.tv_nsec) * kTicksPerPeriod;
  return whole + remainder_ns / (kSecondsPerPeriod * kNanosecondsPerSecond);
}

timespec start_of_tick(uint64_t tick) {
  // tick * 65536 / 1193180 seconds, rounded up to the nanosecond.
  const uint64_t periods = tick / kTicksPerPeriod;
  const uint64_t scaled = (tick % kTicksPerPeriod) * kSecondsPerPeriod;
  const uint64_t seconds = periods * kSecondsPerPeriod + scaled / kTicksPerPeriod;
  const uint64_t fraction = scaled % kTicksPerPeriod;
  // Rounded down, the instant would still belong to the tick before: tick 1 begins at 54925493.2
  // ns, so 54925494 is given.
  const uint64_t nanoseconds =
      (fraction * kNanosecondsPerSecond + kTicksPerPeriod - 1) / kTicksPerPeriod;
  timespec start{};
  start.tv_sec = static_cast<time_t>(seconds);
  start.tv_nsec = static_cast<long>(nanoseconds);
  return start;
}

uint32_t MonotonicTickTimer::ticks() {
  return static_cast<uint32_t>(now_in_ticks());
}

void MonotonicTickTimer::wait_for_tick_after(uint32_t seen) {
  // Only a change of the low 32 bits matters, so a `seen` that is already out of date returns at
  // once.
  for (uint64_t now = now_in_ticks(); static_cast<uint32_t>(now) == seen; now = now_in_ticks()) {
    const timespec deadline = start_of_tick(now + 1);
    // The deadline is absolute, so the time spent in the callback does not lengthen the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
      if (on_interrupted_) {
        on_interrupted_();
      }
    }
  }
}

}  // namespace host
