#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace faults {

/// Runs `body` in a child process, which may change what it likes (its user, its limits) and
/// may crash or hang without taking the test along. Gives what `body` returned, or what went
/// wrong with the child: a crash, a hang (killed after `patience`), no answer.
template <class Body>
std::string in_child(Body&& body, std::chrono::milliseconds patience) {
  int answer[2];
  if (::pipe(answer) != 0) {
    return "no pipe";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    const std::string said = body();
    const bool told =
        ::write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(told ? 0 : 1);
  }
  ::close(answer[1]);
  std::string said;
  bool hung = false;
  for (;;) {
    pollfd readable{answer[0], POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(patience.count())) != 1) {
      hung = true;
      ::kill(child, SIGKILL);
      break;
    }
    char buffer[512];
    const ssize_t got = ::read(answer[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (hung) {
    return "hung" + (said.empty() ? "" : ": " + said);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child ended with status " + std::to_string(status) +
           (said.empty() ? "" : ": " + said);
  }
  return said;
}

}  // namespace faults
