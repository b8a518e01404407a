/*
 * Checks what run_program gives back when a program cannot be made and when it can. The program
 * type is the template argument, so each test picks one: the first throws while being built, the
 * second prints a word and ends with a recognisable outcome. Both run over the devices of a fresh
 * rig, whose display then tells whether anything was shown.
 */
#include "services/run/run_program.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/program_rig.h"

namespace services {
namespace {

/// A program whose memory cannot be had when it is made.
struct TooBigProgram {
  explicit TooBigProgram(RunServices&) { throw std::bad_alloc(); }
  RunOutcome run() {
    ADD_FAILURE() << "a program that could not be made was run";
    return {};
  }
};

/// A program that only shows it ran.
struct SmallProgram {
  explicit SmallProgram(RunServices& services) : services_(services) {}
  RunOutcome run() {
    services_.console.print_text("ran");
    // The test looks for this same ending and code, so the outcome has to come through run_program
    // unaltered.
    return {.ending = RunOutcome::Ending::fatal_error, .error_code = 7};
  }
  RunServices& services_;
};

TEST(RunProgram, MemoryThatCannotBeHadStopsTheRunBeforeItStarts) {
  fakes::ProgramRig rig;
  EXPECT_FALSE(run_program<TooBigProgram>(rig.devices()).has_value());
  EXPECT_EQ(rig.display.frames_shown(), 0);
}

TEST(RunProgram, RunsTheProgramOverTheDevices) {
  fakes::ProgramRig rig;
  const std::optional<RunOutcome> outcome = run_program<SmallProgram>(rig.devices());
  // Stops the test on an empty result, because the next lines look inside it.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->ending, RunOutcome::Ending::fatal_error);
  EXPECT_EQ(outcome->error_code, 7);
  EXPECT_EQ(rig.display.row_text(1).substr(0, 3), "ran");
}

}  // namespace
}  // namespace services
