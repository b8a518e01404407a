#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace services {

/// A process beside the test, running `body` and exiting with what it returns: the other end of
/// a FIFO, another run holding a file. Killed if it still runs when the helper goes.
class HelperProcess {
 public:
  template <class Body>
  explicit HelperProcess(Body&& body) : pid_(::fork()) {
    if (pid_ == 0) {
      std::fflush(nullptr);
      std::_Exit(body());
    }
  }
  ~HelperProcess() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool started() const { return pid_ > 0; }
  /// Its exit status once it has ended by itself, -1 otherwise.
  int wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) {
      return -1;
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
  bool ended_ = false;
};

/// A pipe that one process signals on and another waits on, with a timeout.
class SignalPipe {
 public:
  SignalPipe() {
    if (::pipe(fds_) != 0) {
      fds_[0] = fds_[1] = -1;
    }
  }
  ~SignalPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  void give() { [[maybe_unused]] const ssize_t sent = ::write(fds_[1], "!", 1); }
  /// Whether it was given within `patience`.
  bool wait(std::chrono::milliseconds patience) {
    pollfd readable{fds_[0], POLLIN, 0};
    char byte;
    return ::poll(&readable, 1, static_cast<int>(patience.count())) == 1 &&
           ::read(fds_[0], &byte, 1) == 1;
  }

 private:
  int fds_[2];
};

}  // namespace services
