#include "services/run/run_program.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/program_rig.h"

namespace services {
namespace {

/// A program whose memory cannot be had when it is made.
struct TooBigProgram {
  explicit TooBigProgram(RunServices&) { throw std::bad_alloc(); }
  void run() { ADD_FAILURE() << "a program that could not be made was run"; }
};

/// A program that only shows it ran.
struct SmallProgram {
  explicit SmallProgram(RunServices& services) : services_(services) {}
  void run() { services_.console.print_text("ran"); }
  RunServices& services_;
};

TEST(RunProgram, MemoryThatCannotBeHadStopsTheRunBeforeItStarts) {
  fakes::ProgramRig rig;
  EXPECT_FALSE(run_program<TooBigProgram>(rig.devices()));
  EXPECT_EQ(rig.display.frames_shown(), 0);
}

TEST(RunProgram, RunsTheProgramOverTheDevices) {
  fakes::ProgramRig rig;
  EXPECT_TRUE(run_program<SmallProgram>(rig.devices()));
  EXPECT_EQ(rig.display.row_text(1).substr(0, 3), "ran");
}

}  // namespace
}  // namespace services
