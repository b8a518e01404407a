// Start-up of each converter under a pseudo-terminal: the time from the program's start (the
// harness's fork) to its first prompt on the screen, with an emulator that answers the cursor query
// at once and, for comparison, with one that stays silent. Then the CPU time the program spends
// waiting for the first key, which shows whether it sleeps or spins.
//   startup_runs RUNS

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/cost.h"
#include "bench/dialogue.h"
#include "bench/statistics.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kFirstPromptEnd = "файла ?";  // "Имя исходного файла ? "
constexpr auto kIdleWait = 1000ms;

struct Program {
  const char* name;
  const char* path;
};

constexpr Program kPrograms[] = {{"gpnconv", GPNCONV_PATH}, {"genconv", GENCONV_PATH}};

/// Seconds from the start to the first prompt; the program is killed afterwards.
double seconds_to_first_prompt(const Program& program, bool emulator_answers) {
  e2e::PtySession run({program.path}, bench::converter_terminal(".", emulator_answers));
  if (!run.wait_for_text(1, kFirstPromptEnd, 5000ms)) {
    throw std::runtime_error(std::string(program.name) + ": no prompt");
  }
  return std::chrono::duration<double>(bench::Clock::now() - run.started_at()).count();
}

/// CPU seconds the program uses while it waits at the first prompt for `kIdleWait`.
double cpu_seconds_waiting_for_a_key(const Program& program) {
  e2e::PtySession run({program.path}, bench::converter_terminal("."));
  if (!run.wait_for_text(1, kFirstPromptEnd, 5000ms)) {
    throw std::runtime_error(std::string(program.name) + ": no prompt");
  }
  const double before = bench::cpu_seconds_of(run.job());
  std::this_thread::sleep_for(kIdleWait);
  return bench::cpu_seconds_of(run.job()) - before;
}

void report(const char* what, const std::vector<double>& seconds) {
  std::printf("  %-34s median %7.2f ms, fastest %7.2f ms, slowest %7.2f ms (%zu runs)\n", what,
              bench::median(seconds) * 1e3, bench::minimum(seconds) * 1e3,
              *std::max_element(seconds.begin(), seconds.end()) * 1e3, seconds.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RUNS\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  for (const Program& program : kPrograms) {
    std::printf("%s, start to the first prompt on the screen:\n", program.name);
    std::vector<double> answered, silent, idle;
    for (int run = 0; run < runs; ++run) {
      answered.push_back(seconds_to_first_prompt(program, true));
    }
    report("terminal answers the cursor query", answered);
    // About a second each: a few runs show the wait.
    for (int run = 0; run < 3; ++run) {
      silent.push_back(seconds_to_first_prompt(program, false));
    }
    report("terminal stays silent", silent);
    for (int run = 0; run < 3; ++run) {
      idle.push_back(cpu_seconds_waiting_for_a_key(program));
    }
    std::printf("  cpu while waiting %.1f s for a key: median %.3f ms, most %.3f ms\n\n",
                std::chrono::duration<double>(kIdleWait).count(), bench::median(idle) * 1e3,
                *std::max_element(idle.begin(), idle.end()) * 1e3);
  }
  return 0;
}
