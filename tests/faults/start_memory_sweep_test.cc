// Too little memory for the start, at every limit of the address space around the least the
// programs need: either the system cannot even load them, or they say "Program too big to fit
// in memory" on one line with status 1 and leave the terminal as they found it, or they start.
// Never a crash, an abort or a terminal left raw.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/faults/program_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using e2e::dump;

enum class Start { not_loaded, too_big, started, wrong };

struct Outcome {
  Start start;
  std::string what;  // for failure messages
};

std::string name_of(const std::string& program) {
  return program.substr(program.rfind('/') + 1);
}

/// Starts `program` with `bytes` of address space and sorts out how the start went.
Outcome start_with(const std::string& program, uint64_t bytes) {
  Limits limits;
  limits.address_space = bytes;
  e2e::PtySession session(command(program, limits));
  const bool prompted = session.pump_until(
      [&] { return session.has_ended() || session.row_text(1).find("? ") != std::string::npos; },
      kPatience);
  const std::string at = std::to_string(bytes / 1024) + " KiB: ";
  if (!prompted) {
    return {Start::wrong, at + "hung\n" + dump(session)};
  }
  if (!session.has_ended()) {
    session.send_signal(SIGTERM);
    const std::optional<int> status = session.wait_for_exit(kPatience);
    if (!status || !WIFSIGNALED(*status) || WTERMSIG(*status) != SIGTERM ||
        !e2e::same_modes(session.modes(), session.modes_before())) {
      return {Start::wrong, at + "started, then did not end as SIGTERM ends it"};
    }
    return {Start::started, ""};
  }
  const int status = *session.wait_for_exit(kPatience);
  const std::string error = session.error_output();
  const bool as_found =
      e2e::same_modes(session.modes(), session.modes_before()) &&
      (session.transcript().empty() || session.transcript().ends_with("\x1b[0m\x1b[?25h"));
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The system's loader gives up before the program runs ("error while loading shared
  // libraries", "cannot allocate TLS data structures"...).
  if (exit_status == 127 && session.transcript().empty() && as_found) {
    return {Start::not_loaded, ""};
  }
  if (exit_status == 1 && error == name_of(program) + ": Program too big to fit in memory\n" &&
      as_found) {
    return {Start::too_big, ""};
  }
  return {Start::wrong, at + "status " + std::to_string(status) + ", terminal " +
                            (as_found ? "as found" : "changed") + ", standard error: " + error};
}

class StartMemory : public ::testing::TestWithParam<std::string> {};

TEST_P(StartMemory, IsEnoughOrTheStartFailsCleanlyAtEveryLimitNearTheLeast) {
#ifdef PROGRAMS_UNDER_SANITIZERS
  GTEST_SKIP() << "the sanitizers' shadow memory needs far more address space than any limit "
                  "near the programs' own needs";
#endif
  const std::string& program = GetParam();
  fakes::TempDirectory directory;
  constexpr uint64_t kPage = 4096;
  // The least address space, in pages, with which the program starts: between these two.
  uint64_t fails = 256;          // 1 MiB
  uint64_t starts = 256 * 1024;  // 1 GiB
  while (starts - fails > 1) {
    const uint64_t middle = (fails + starts) / 2;
    const Outcome outcome = start_with(program, middle * kPage);
    ASSERT_TRUE(outcome.start != Start::wrong) << outcome.what;
    (outcome.start == Start::started ? starts : fails) = middle;
  }
  // Every page from well below the least to a little above it.
  int seen[3] = {};
  for (uint64_t pages = starts - 96; pages <= starts + 8; ++pages) {
    const Outcome outcome = start_with(program, pages * kPage);
    ASSERT_TRUE(outcome.start != Start::wrong) << outcome.what;
    ++seen[static_cast<int>(outcome.start)];
  }
  const int too_big = seen[static_cast<int>(Start::too_big)];
  std::printf(
      "%s starts with %llu KiB; limits from 384 KiB below to 32 KiB above: %d not loaded, "
      "%d too big, %d started\n",
      name_of(program).c_str(), static_cast<unsigned long long>(starts * kPage / 1024),
      seen[static_cast<int>(Start::not_loaded)], too_big, seen[static_cast<int>(Start::started)]);
  EXPECT_GT(too_big, 0) << "no limit in the sweep let the program begin without enough memory";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StartMemory, ::testing::Values(kGpnconv, kGenconv),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return name_of(info.param);
                         });

}  // namespace
}  // namespace faults
