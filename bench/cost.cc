#include "bench/cost.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tests/support/spawn.h"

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
  return {seconds_between(started_at, ended_at), seconds_of(usage.ru_utime),
          seconds_of(usage.ru_stime), usage.ru_maxrss, status};
}

}  // namespace

Cost wait_for_cost(e2e::PtySession& session) {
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
  return nanoseconds / 1e9;
}

Cost run_plain(const std::vector<std::string>& argv) {
  std::vector<char*> arguments = fakes::argv_pointers(argv);
  const Clock::time_point started_at = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    fail("fork");
  }
  if (child == 0) {
    const int null_device = open("/dev/null", O_RDWR);
    dup2(null_device, STDIN_FILENO);
    dup2(null_device, STDOUT_FILENO);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      fail("wait4");
    }
  }
  return cost_of(status, usage, started_at, Clock::now());
}

}  // namespace bench
