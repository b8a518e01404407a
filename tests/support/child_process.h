#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fakes {

/// A process beside the test, running `body` and exiting with what it returns: the other end of
/// a FIFO, another run holding a file, a run under limits of its own. Killed if it still runs
/// when the helper goes.
class HelperProcess {
 public:
  template <class Body>
  explicit HelperProcess(Body&& body) : pid_((std::fflush(nullptr), ::fork())) {
    // Flushed before the fork, so that the child writes only what it prints itself.
    if (pid_ == 0) {
      const int status = body();
      std::fflush(nullptr);
      std::_Exit(status);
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
  /// Ends it now.
  void kill() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
    }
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
    close_reading();
    close_writing();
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

  int reading_end() const { return fds_[0]; }
  int writing_end() const { return fds_[1]; }
  void close_reading() { close_end(fds_[0]); }
  void close_writing() { close_end(fds_[1]); }

 private:
  static void close_end(int& fd) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }

  int fds_[2];
};

/// Runs `body` in a child process, which may change what it likes (its user, its limits) and
/// may crash or hang without taking the test along. Gives what `body` returned, or what went
/// wrong with the child: a crash, a hang (killed after `patience`), no answer.
template <class Body>
std::string in_child(Body&& body, std::chrono::milliseconds patience) {
  SignalPipe answer;
  if (answer.reading_end() < 0) {
    return "no pipe";
  }
  HelperProcess child([&] {
    answer.close_reading();
    const std::string said = body();
    return ::write(answer.writing_end(), said.data(), said.size()) ==
                   static_cast<ssize_t>(said.size())
               ? 0
               : 1;
  });
  answer.close_writing();
  std::string said;
  bool hung = false;
  for (;;) {
    pollfd readable{answer.reading_end(), POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(patience.count())) != 1) {
      hung = true;
      child.kill();
      break;
    }
    char buffer[512];
    const ssize_t got = ::read(answer.reading_end(), buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    said.append(buffer, static_cast<std::size_t>(got));
  }
  const int status = child.wait();
  if (hung) {
    return "hung" + (said.empty() ? "" : ": " + said);
  }
  if (status != 0) {
    return "the child ended with status " + std::to_string(status) +
           (said.empty() ? "" : ": " + said);
  }
  return said;
}

}  // namespace fakes
