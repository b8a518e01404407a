/*
 * Runs a program in a child process, in a session of its own, and returns what it wrote with its
 * exit status. The parent makes a pipe for each output stream and forks; the child puts its files
 * or pipes in place of the standard streams, sets the file-size limit if there is one, and becomes
 * the program. The parent reads until both pipes close or the patience runs out, and reaps the
 * child last.
 */
#include "tests/command_line/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace command_line_test {
namespace {

// In the child, before exec: only async-signal-safe calls.
[[noreturn]] void start_child(const std::vector<std::string>& argv, const Start& start,
                              int output_pipe, int error_pipe) {
  ::setsid();
  const int input = ::open(start.standard_input.c_str(), O_RDONLY);
  const int output = start.standard_output
                         ? ::open(start.standard_output->c_str(), start.output_flags, 0666)
                         : output_pipe;
  if (input < 0 || output < 0) {
    ::_exit(126);
  }
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(error_pipe, STDERR_FILENO);
  if (start.file_size) {
    const rlimit limit{*start.file_size, *start.file_size};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> arguments;
  for (const std::string& word : argv) {
    arguments.push_back(const_cast<char*>(word.c_str()));
  }
  arguments.push_back(nullptr);
  ::execv(arguments[0], arguments.data());
  ::_exit(127);
}

}  // namespace

Ended run_program(const std::vector<std::string>& argv, const Start& start,
                  std::chrono::milliseconds patience) {
  int output_pipe[2];
  int error_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the program; the copies dup2 makes stay
  // open.
  if (::pipe2(output_pipe, O_CLOEXEC) != 0 || ::pipe2(error_pipe, O_CLOEXEC) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    start_child(argv, start, output_pipe[1], error_pipe[1]);
  }
  ::close(output_pipe[1]);
  ::close(error_pipe[1]);
  Ended ended;
  pollfd reading[2] = {{output_pipe[0], POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
  std::string* into[2] = {&ended.output, &ended.error_output};
  const auto deadline = std::chrono::steady_clock::now() + patience;
  bool hung = false;
  // Both pipes are drained together, since a program blocked on one full pipe would never close
  // the other.
  while (reading[0].fd >= 0 || reading[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(reading, 2, static_cast<int>(left.count())) <= 0) {
      hung = true;
      ::kill(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (reading[i].fd < 0 || reading[i].revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = ::read(reading[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        ::close(reading[i].fd);
        // poll skips a negative descriptor, and the loop ends once both are negative.
        reading[i].fd = -1;
      } else {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  for (const pollfd& r : reading) {
    if (r.fd >= 0) {
      ::close(r.fd);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A program that was killed or ended by a signal gets no status.
  if (!hung && WIFEXITED(status)) {
    ended.status = WEXITSTATUS(status);
  }
  return ended;
}

}  // namespace command_line_test
