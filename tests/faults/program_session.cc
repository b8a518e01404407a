/*
 * Builds the argument vectors that start a program under resource limits or injected faults, and
 * finds the report rows on a session's screen. Both builders put their wrapper in front of the
 * program, so that one's result can be passed through the other.
 */
#include "tests/faults/program_session.h"

#include "tests/support/program_rig.h"

namespace faults {

std::vector<std::string> command(const std::string& program, const Limits& limits) {
  if (!limits.file_size && !limits.address_space && limits.peak_memory_file.empty()) {
    // Without a limit the program starts directly, with no wrapper process.
    return {program};
  }
  std::vector<std::string> argv{RUN_LIMITED};
  if (limits.file_size) {
    argv.insert(argv.end(), {"--file-size", std::to_string(*limits.file_size)});
  }
  if (limits.address_space) {
    argv.insert(argv.end(), {"--address-space", std::to_string(*limits.address_space)});
  }
  if (!limits.peak_memory_file.empty()) {
    argv.insert(argv.end(), {"--peak-memory-to", limits.peak_memory_file});
  }
  argv.push_back(program);
  return argv;
}

bool can_inject_faults() {
#ifdef FAULT_INJECTION_LIBRARY
  return true;
#else
  return false;
#endif
}

std::vector<std::string> with_faults(const Faults& faults, const std::vector<std::string>& argv) {
#ifdef FAULT_INJECTION_LIBRARY
  // env sets the variables for the program it becomes, so the test's own environment stays
  // unchanged and env itself runs without the preload.
  std::vector<std::string> started{"/usr/bin/env",
                                   std::string("LD_PRELOAD=") + FAULT_INJECTION_LIBRARY};
#else
  std::vector<std::string> started{"/usr/bin/env"};
#endif
  const std::pair<const char*, const std::string&> settings[] = {
      {"FAULT_ALLOCATION=", faults.allocation},
      {"FAULT_CLOSE=", faults.close},
      {"FAULT_WRITE=", faults.write},
      {"FAULT_LOG=", faults.log}};
  for (const auto& [variable, value] : settings) {
    // An empty setting leaves its variable out; an allocation of "2+" gives FAULT_ALLOCATION=2+.
    if (!value.empty()) {
      started.push_back(variable + value);
    }
  }
  started.insert(started.end(), argv.begin(), argv.end());
  return started;
}

std::vector<int> report_rows(const e2e::PtySession& session) {
  std::vector<int> rows;
  // Screen rows count from 1, and the result is in ascending order.
  for (int row = 1; row <= 25; ++row) {
    if (fakes::ProgramRig::is_report_row(session.row_text(row))) {
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace faults
