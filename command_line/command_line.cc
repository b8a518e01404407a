/*
 * Builds the --version text and writes such answers to standard output, turning the outcome into
 * an exit status.
 */
#include "command_line/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace command_line {

std::string version_text(const ProgramFacts& program) {
  // The copyright line as LICENSE has it.
  return std::string(program.name) + " " + PROGRAM_VERSION + "\n" +
         "Copyright (c) 2026 gpnconv and genconv developers\n"
         "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int answer(const ProgramFacts& program, std::string_view text) {
  // Cleared so that an older error is not reported as this one. The flush belongs to the test
  // because buffered output may fail only there.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return kStatusNormalEnd;
  }
  // Saved before fprintf can change it.
  const int failure = errno;
  std::fprintf(stderr, "%.*s: standard output: write error%s%s\n",
               static_cast<int>(program.name.size()), program.name.data(), failure != 0 ? ": " : "",
               failure != 0 ? std::strerror(failure) : "");
  return kStatusFailed;
}

}  // namespace command_line
