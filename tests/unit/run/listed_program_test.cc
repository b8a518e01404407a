#include "services/run/listed_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/run/listing.h"
#include "services/run/run_outcome.h"
#include "tests/support/program_rig.h"
#include "tests/support/test_services.h"

namespace services {
namespace {

struct Variables {
  float count = 0;
};

/// A program whose listing has each kind of line: a loop back by a jump, a line without
/// statements, the message line, a failing line, the trap and the end.
class SmallListedProgram : public ListedProgram<SmallListedProgram, Variables> {
 public:
  SmallListedProgram(RunServices& services, int16_t code) : ListedProgram(services), code_(code) {}

  /// The runner as a listing that is not the program's own is run: a member pointer a line.
  RunOutcome run_by_member_pointers() { return frame_.run(kListing, *this); }

  std::vector<int16_t> lines_run;

 private:
  Jump start() {
    frame_.start_run(vars_);
    frame_.arm_error_trap(kListing.trap());
    return kNextLine;
  }
  Jump count() {
    note();
    vars_.count += 1;
    return vars_.count < 3 ? kListing.line(10) : kNextLine;
  }
  Jump show_message() {
    note();
    services_.console.print_text("message");
    return kNextLine;
  }
  Jump fail() {
    note();
    if (code_ != 0) {
      services_.errors.raise_error(code_);
    }
    return kListing.line(9999);
  }
  void note() { lines_run.push_back(services_.errors.current_line()); }

  int16_t code_;

 public:
  static constexpr Listing<SmallListedProgram, 7> kListing{{{
      {0, &SmallListedProgram::start},
      {10, &SmallListedProgram::count},
      {15},
      {20, &SmallListedProgram::show_message, LineRole::message},
      {30, &SmallListedProgram::fail},
      {99, &SmallListedProgram::report_error, LineRole::trap},
      {9999, &SmallListedProgram::end_run},
  }}};
};

/// All a run leaves to be seen.
struct Seen {
  RunOutcome outcome;
  std::vector<int16_t> lines_run;
  std::string screen;
};

Seen run_it(int16_t code, bool by_member_pointers) {
  fakes::ProgramRig rig;
  fakes::TestServices assembly{rig.devices()};
  SmallListedProgram program(assembly.run, code);
  const RunOutcome outcome = by_member_pointers ? program.run_by_member_pointers() : program.run();
  return {outcome, program.lines_run, rig.screen()};
}

// A listed program's own run calls each line's body straight; held to the run through member
// pointers, which any listing may be run by, with and without an error for the trap.
TEST(ListedProgram, RunsItsOwnListingAsTheRunnerRunsAnyListing) {
  for (const int16_t code : {0, 53}) {
    const Seen direct = run_it(code, false);
    const Seen by_member_pointers = run_it(code, true);
    EXPECT_EQ(direct.lines_run, (std::vector<int16_t>{10, 10, 10, 20, 30})) << code;
    EXPECT_EQ(direct.lines_run, by_member_pointers.lines_run) << code;
    EXPECT_EQ(direct.outcome, by_member_pointers.outcome) << code;
    EXPECT_EQ(direct.screen, by_member_pointers.screen) << code;
    EXPECT_EQ(direct.outcome.ending,
              code == 0 ? RunOutcome::Ending::message : RunOutcome::Ending::error_report);
  }
}

}  // namespace
}  // namespace services
