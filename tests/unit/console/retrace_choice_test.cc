/*
 * Checks when cell writes wait for the retrace: first choose_retrace_wait as a plain function,
 * then a Console that reads CGASNOWCHK from the real environment when it is made. The variable is
 * shared by the whole process, so each test that sets it also unsets it at the end.
 */
#include "services/console/retrace_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

struct RetraceCase {
  const char* cgasnowchk;  // nullptr: unset
  bool plain_colour_adapter;
  bool waits;
};

class RetraceChoice : public ::testing::TestWithParam<RetraceCase> {};

TEST_P(RetraceChoice, FollowsTheVariableElseTheAdapter) {
  const RetraceCase& c = GetParam();
  EXPECT_EQ(choose_retrace_wait(c.cgasnowchk, c.plain_colour_adapter), c.waits);
}

// Rows where the variable decides are given the adapter that would say the opposite. "N" and the
// empty string decide nothing and are run with both adapters, to show that the result follows the
// adapter.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetraceChoice,
    ::testing::Values(RetraceCase{nullptr, false, false}, RetraceCase{nullptr, true, true},
                      RetraceCase{"T", false, true}, RetraceCase{"true", false, true},
                      RetraceCase{"y", false, true}, RetraceCase{"Yes", false, true},
                      RetraceCase{"F", true, false}, RetraceCase{"false", true, false},
                      RetraceCase{"N", true, true}, RetraceCase{"N", false, false},
                      RetraceCase{"1", true, true}, RetraceCase{" T", false, false},
                      RetraceCase{"", true, true}, RetraceCase{"", false, false}));

/// Whether the cell writes of a frame the console shows wait for the retrace.
bool frames_wait_for_retrace(Console& console, const fakes::FakeDisplay& display) {
  // Clearing the screen makes the console show a frame, whose flag is then read.
  console.clear_screen();
  return display.frames().back().waits_for_retrace;
}

bool console_waits_for_retrace(bool plain_colour_adapter) {
  ErrorChannel errors;
  TextStorage texts(errors);
  fakes::FakeDisplay display;
  // Has to come before the console is made, since the choice is made then; ConsoleRig builds
  // display and console together and leaves no room for this step.
  display.set_plain_colour_adapter(plain_colour_adapter);
  fakes::FakeKeyboard keyboard;
  fakes::FakeTickTimer timer;
  Console console(errors, texts, display, keyboard, timer);
  return frames_wait_for_retrace(console, display);
}

TEST(RetraceChoiceAtStart, ReadsCgasnowchkFromTheEnvironment) {
  ::setenv("CGASNOWCHK", "f", 1);
  EXPECT_FALSE(console_waits_for_retrace(true));
  ::setenv("CGASNOWCHK", "Yes", 1);
  EXPECT_TRUE(console_waits_for_retrace(false));
  ::unsetenv("CGASNOWCHK");
  EXPECT_TRUE(console_waits_for_retrace(true));
  EXPECT_FALSE(console_waits_for_retrace(false));
}

TEST(RetraceChoiceAtStart, IsMadeOnceWhenTheConsoleIsMade) {
  ::setenv("CGASNOWCHK", "F", 1);
  ConsoleRig rig;
  ::setenv("CGASNOWCHK", "T", 1);
  EXPECT_FALSE(frames_wait_for_retrace(rig.console, rig.display));
  ::unsetenv("CGASNOWCHK");
}

}  // namespace
}  // namespace services
