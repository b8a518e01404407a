// One run of any command through a converter's dialogue, for the tools that wrap a program:
//   dialogue_run DIRECTORY SOURCE_NAME RESULT_NAME COMMAND [ARGUMENTS...]
// COMMAND starts in DIRECTORY on a new pseudo-terminal; the two names are typed at the prompts.
// Prints the run's wall and CPU time and peak resident memory (of COMMAND itself); what COMMAND
// wrote on standard error follows on this program's own.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/dialogue.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DIRECTORY SOURCE_NAME RESULT_NAME COMMAND [ARGUMENTS...]\n",
                 argv[0]);
    return 2;
  }
  const std::vector<std::string> command(argv + 4, argv + argc);
  e2e::PtySession program(command, bench::converter_terminal(argv[1]));
  bench::answer_prompts(program, argv[2], argv[3]);
  const bench::Cost cost = bench::wait_for_cost(program);
  std::fputs(program.error_output().c_str(), stderr);
  std::printf("wall %.3f s, cpu %.3f s (user %.3f, sys %.3f), peak %ld KiB, status %d\n",
              cost.wall_seconds, cost.cpu_seconds(), cost.user_seconds, cost.system_seconds,
              cost.peak_resident_kib, cost.wait_status);
  return WIFEXITED(cost.wait_status) ? WEXITSTATUS(cost.wait_status) : 1;
}
