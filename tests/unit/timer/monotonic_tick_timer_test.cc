#include "host/timer/monotonic_tick_timer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

timespec one_nanosecond_before(timespec time) {
  if (time.tv_nsec == 0) {
    --time.tv_sec;
    time.tv_nsec = 999'999'999;
  } else {
    --time.tv_nsec;
  }
  return time;
}

TEST(MonotonicTickTimer, TicksAreExactPeriodsOfTheClock) {
  EXPECT_EQ(ticks_at({0, 0}), 0u);
  EXPECT_EQ(ticks_at({65536, 0}), 1193180u);  // one whole period
  EXPECT_EQ(ticks_at({65536, 1}), 1193180u);
  EXPECT_EQ(ticks_at({3600, 0}), 65543u);     // an hour: 65543.33 ticks
  EXPECT_EQ(ticks_at({86400, 0}), 1573040u);  // a day: 1573040.04 ticks
  EXPECT_EQ(ticks_at({0, 54925494}), 1u);     // the first boundary, 54.9254932 ms
  EXPECT_EQ(ticks_at({0, 54925493}), 0u);
}

TEST(MonotonicTickTimer, EachTickStartsAtItsBoundary) {
  for (const uint64_t tick :
       {1ull, 17ull, 36ull, 1193179ull, 1193181ull, 1573040ull, 123456789012ull}) {
    const timespec start = start_of_tick(tick);
    EXPECT_EQ(ticks_at(start), tick);
    EXPECT_EQ(ticks_at(one_nanosecond_before(start)), tick - 1);
  }
}

TEST(MonotonicTickTimer, WaitEndsAtTheNextTick) {
  MonotonicTickTimer timer;
  const uint32_t seen = timer.ticks();
  timer.wait_for_tick_after(seen);
  const uint32_t after = timer.ticks();
  EXPECT_NE(after, seen);
  // Only one boundary was waited for (the check allows for a slow machine).
  EXPECT_LE(after - seen, 3u);
}

}  // namespace
}  // namespace host
