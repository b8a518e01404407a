#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace bench {

using Clock = std::chrono::steady_clock;

/// How a measured process ended and what it cost.
struct Cost {
  double wall_seconds;
  double user_seconds;
  double system_seconds;
  long peak_resident_kib;
  int wait_status;
  double cpu_seconds() const { return user_seconds + system_seconds; }
};

/// Pumps until the program under `session` ends: its cost, wall time from its start.
Cost wait_for_cost(e2e::PtySession& session);

/// CPU time the running process `pid` has used so far.
double cpu_seconds_of(pid_t pid);

}  // namespace bench
