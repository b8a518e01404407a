#pragma once

#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace command_line_test {

/// How a program is started: in a session of its own with no controlling terminal, its
/// standard input and output on files (or /dev/null), standard error on a pipe.
struct Start {
  std::string standard_input = "/dev/null";
  std::optional<std::string> standard_output;  // a file; none: captured through a pipe
  int output_flags = 0;                        // open(2) flags for standard_output
  std::optional<rlim_t> file_size;             // RLIMIT_FSIZE: a disk full at that size

  Start& input_from(std::string path) {
    standard_input = std::move(path);
    return *this;
  }
  Start& output_to(std::string path, int flags) {
    standard_output = std::move(path);
    output_flags = flags;
    return *this;
  }
  Start& file_size_limit(rlim_t bytes) {
    file_size = bytes;
    return *this;
  }
};

struct Ended {
  std::optional<int> status;  // the exit status; none when it crashed or hung
  std::string output;         // standard output, when captured
  std::string error_output;
};

/// Runs `argv` as `start` says and waits for it to end, killing it after `patience`.
Ended run_program(const std::vector<std::string>& argv, const Start& start = {},
                  std::chrono::milliseconds patience = std::chrono::seconds(20));

}  // namespace command_line_test
