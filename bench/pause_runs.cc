// The two-second pause of gpnconv after a data line without separator: its wall time, from the
// message on the screen to the end of the run, and the CPU time the program spends in it.
//   pause_runs DIRECTORY RUNS
// Writes DIRECTORY/PAUSE.GPN, a source whose first data line has no blank from position 3.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/cost.h"
#include "bench/dialogue.h"
#include "bench/statistics.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kMessage = "Проверьте исходный файл";
constexpr int kMessageRow = 13;
constexpr double kTickSeconds = 65536.0 / 1193180.0;

struct PauseCost {
  double wall_seconds;
  double cpu_seconds;
};

PauseCost one_pause(const std::string& directory) {
  e2e::PtySession program({GPNCONV_PATH}, bench::converter_terminal(directory));
  bench::answer_prompts(program, "pause", "paused");
  if (!program.wait_for_text(kMessageRow, kMessage, 5000ms)) {
    throw std::runtime_error("no message on row 13: " + program.row_text(kMessageRow));
  }
  const bench::Clock::time_point shown = bench::Clock::now();
  const double cpu_before = bench::cpu_seconds_of(program.job());
  const bench::Cost cost = bench::wait_for_cost(program);
  const double wall = std::chrono::duration<double>(bench::Clock::now() - shown).count();
  return {wall, cost.cpu_seconds() - cpu_before};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY RUNS\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  const int runs = std::atoi(argv[2]);
  std::ofstream(directory + "/PAUSE.GPN", std::ios::binary) << "  1234.567\r\nEND\r\n";

  std::vector<double> walls, cpus;
  for (int run = 0; run < runs; ++run) {
    const PauseCost pause = one_pause(directory);
    walls.push_back(pause.wall_seconds);
    cpus.push_back(pause.cpu_seconds);
  }
  const double shortest = bench::minimum(walls);
  const double longest = *std::max_element(walls.begin(), walls.end());
  std::printf(
      "gpnconv, the pause after \"Проверьте исходный файл\" (%d runs), from the message\n"
      "on the screen to the end of the run:\n",
      runs);
  std::printf(
      "  wall: median %.3f s, shortest %.3f s (%.2f ticks), longest %.3f s (%.2f ticks);\n"
      "        35 to 36 ticks are %.3f to %.3f s\n",
      bench::median(walls), shortest, shortest / kTickSeconds, longest, longest / kTickSeconds,
      35 * kTickSeconds, 36 * kTickSeconds);
  std::printf("  cpu:  median %.3f ms, most %.3f ms\n", bench::median(cpus) * 1e3,
              *std::max_element(cpus.begin(), cpus.end()) * 1e3);
  return 0;
}
