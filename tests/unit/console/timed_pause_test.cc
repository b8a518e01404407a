/*
 * Checks the timed pause: pause_ticks turns seconds into a tick count, start_delay accepts or
 * rejects the length, and repeated delay_tick calls wait it out one tick at a time until one
 * returns false. The rig's timer counts the waits, so no real time has to pass.
 */
#include "services/console/timed_pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

struct TicksCase {
  double seconds;
  uint32_t ticks;
};

class PauseTicks : public ::testing::TestWithParam<TicksCase> {};

// 149147.5 ticks in 8192 s make about 18.2 a second, so 0.03 s gives 0.55 and rounds to 1, while
// 0.02 s gives 0.36 and rounds to 0.
TEST_P(PauseTicks, AreSecondsTimesTheTickRateRoundedToNearestEven) {
  EXPECT_EQ(pause_ticks(GetParam().seconds), GetParam().ticks);
}

// 8192 s is 149147.5 ticks and 24576 s is 447442.5: exact halves, which go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Cases, PauseTicks,
                         ::testing::Values(TicksCase{0, 0}, TicksCase{2, 36}, TicksCase{1, 18},
                                           TicksCase{0.5, 9}, TicksCase{0.03, 1},
                                           TicksCase{0.02, 0}, TicksCase{8192, 149148},
                                           TicksCase{24576, 447442}, TicksCase{86400, 1573040}));

class PauseRange : public ::testing::TestWithParam<double> {};

// A rejected length must leave no pause pending, so delay_tick ends without a wait.
TEST_P(PauseRange, OutsideZeroToOneDayRaises5) {
  ConsoleRig rig;
  EXPECT_EQ(raised_code([&] { rig.console.start_delay(GetParam()); }), 5);
  EXPECT_FALSE(rig.console.delay_tick());
  EXPECT_EQ(rig.timer.waits(), 0);
}

// NaN compares false with both limits, so a check for "below 0 or above 86400" would let it
// through.
INSTANTIATE_TEST_SUITE_P(Cases, PauseRange,
                         ::testing::Values(-1.0, -0.001, 86400.001, 86401.0, 1e30,
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

// The 36th call still waits but returns false, hence 35 true results.
TEST(Pause, TwoSecondsWait36TickBoundaries) {
  ConsoleRig rig;
  rig.console.start_delay(2);
  int true_results = 0;
  while (rig.console.delay_tick()) {
    ++true_results;
    // Keeps a pause that never ends from hanging the test.
    ASSERT_LT(true_results, 100);
  }
  EXPECT_EQ(true_results, 35);
  EXPECT_EQ(rig.timer.waits(), 36);
  EXPECT_EQ(rig.timer.ticks(), 1036u);
  // Over: further calls end at once.
  EXPECT_FALSE(rig.console.delay_tick());
  EXPECT_EQ(rig.timer.waits(), 36);
}

TEST(Pause, ZeroSecondsEndsAtOnce) {
  ConsoleRig rig;
  rig.console.start_delay(0);
  EXPECT_FALSE(rig.console.delay_tick());
  EXPECT_EQ(rig.timer.waits(), 0);
}

// The upper limit is inclusive. One tick is enough here, as the whole day would take 1573040.
TEST(Pause, OneDayIsAccepted) {
  ConsoleRig rig;
  EXPECT_EQ(raised_code([&] { rig.console.start_delay(86400); }), 0);
  EXPECT_TRUE(rig.console.delay_tick());
}

TEST(Pause, LeavesTheKeyboardAndTheScreenAlone) {
  ConsoleRig rig;
  rig.keyboard.type("x");
  rig.console.start_delay(2);
  while (rig.console.delay_tick()) {
  }
  EXPECT_EQ(rig.keyboard.keys_left(), 1u);
  EXPECT_EQ(rig.display.frames_shown(), 0);
}

}  // namespace
}  // namespace services
