/*
 * Turns a finished pseudo-terminal session into its times, peak memory and wait status, and reads
 * the CPU time of a process still running from /proc. Failures are thrown as runtime_error.
 */
#include "bench/cost.h"

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

// Long enough for the largest source on a loaded machine.
constexpr std::chrono::hours kLongestRun{1};

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double seconds_of(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

Cost cost_of(int status, const rusage& usage, Clock::time_point started_at,
             Clock::time_point ended_at) {
  // Linux gives ru_maxrss in KiB, so it needs no scaling; the status stays in its raw wait form,
  // for WIFEXITED and WEXITSTATUS.
  return {seconds_between(started_at, ended_at), seconds_of(usage.ru_utime),
          seconds_of(usage.ru_stime), usage.ru_maxrss, status};
}

}  // namespace

Cost wait_for_cost(e2e::PtySession& session) {
  // Comes first: usage and end time are read only once an exit status is there. No status within
  // the hour means a throw.
  const std::optional<int> status = session.wait_for_exit(kLongestRun);
  if (!status) {
    throw std::runtime_error("the program did not end");
  }
  return cost_of(*status, session.usage(), session.started_at(), session.ended_at());
}

double cpu_seconds_of(pid_t pid) {
  // The first field is the time spent on a CPU, in nanoseconds.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (!(schedstat >> nanoseconds)) {
    fail("/proc/PID/schedstat");
  }
  // A first field of 2500000000 gives 2.5 seconds.
  return nanoseconds / 1e9;
}

}  // namespace bench
