// Each converter's whole run on the large sources under a pseudo-terminal, side by side with
// the floor program on the same source, alternating, and the floor's result compared byte for
// byte with the converter's.
//   converter_runs DATA_DIRECTORY DATA_LINES RUNS
// DATA_DIRECTORY holds BENCH.GPN and BENCH.GEN from make_sources with DATA_LINES data lines.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/converters_main.h"
#include "bench/cost.h"
#include "bench/dialogue.h"
#include "bench/statistics.h"

namespace {

using bench::Converter;
using bench::median;
using bench::minimum;
using bench::ratios;

bool ended_normally(const bench::Cost& cost) {
  return WIFEXITED(cost.wait_status) && WEXITSTATUS(cost.wait_status) == 0;
}

struct Samples {
  std::vector<double> wall, user, system, cpu;
  long peak_resident_kib = 0;

  void add(const bench::Cost& cost) {
    wall.push_back(cost.wall_seconds);
    user.push_back(cost.user_seconds);
    system.push_back(cost.system_seconds);
    cpu.push_back(cost.cpu_seconds());
    peak_resident_kib = std::max(peak_resident_kib, cost.peak_resident_kib);
  }
  void print(const char* name) const {
    std::printf("  %-8s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %10ld\n", name, median(wall),
                median(cpu), median(user), median(system), minimum(wall), minimum(cpu),
                peak_resident_kib);
  }
};

bool measure(const Converter& converter, const std::string& directory, long data_lines, int runs) {
  const std::string source = directory + "/BENCH" + converter.extension;
  const std::string floor_result = directory + "/FLOOR" + converter.extension;
  const std::string converter_result = directory + "/RESULT" + converter.extension;
  Samples floor, program;
  for (int run = 0; run < runs; ++run) {
    unlink(floor_result.c_str());
    unlink(converter_result.c_str());
    const auto run_floor = [&] {
      // Under the same terminal, which a .GEN floor shows its headers on.
      e2e::PtySession session({FLOOR_PATH, converter.floor_kind, source, floor_result, "show"},
                              bench::converter_terminal(directory));
      floor.add(bench::wait_for_cost(session));
    };
    const auto run_program = [&] {
      const bench::Cost cost = bench::run_converter({converter.path}, directory, "bench", "result");
      if (!ended_normally(cost)) {
        std::fprintf(stderr, "%s ended with status %d\n", converter.name, cost.wait_status);
        std::exit(1);
      }
      program.add(cost);
    };
    // Alternating, so that neither always runs on a cache the other has warmed.
    if (run % 2 == 0) {
      run_floor();
      run_program();
    } else {
      run_program();
      run_floor();
    }
  }
  const std::string expected = bench::contents(floor_result);
  const bool identical = expected == bench::contents(converter_result);

  std::printf("%s on %s: %ld data lines, %zu bytes; %d runs each, alternating with the floor\n",
              converter.name, source.c_str(), data_lines, bench::contents(source).size(), runs);
  std::printf("  %-8s %35s %17s\n", "", "median of the runs, seconds", "fastest run");
  std::printf("  %-8s %8s %8s %8s %8s %8s %8s %10s\n", "", "wall", "cpu", "user", "sys", "wall",
              "cpu", "peak KiB");
  floor.print("floor");
  program.print(converter.name);
  std::printf(
      "  ratio to the floor: median of the pairs wall %.3f, cpu %.3f; of the minima wall "
      "%.3f, cpu %.3f\n",
      median(ratios(program.wall, floor.wall)), median(ratios(program.cpu, floor.cpu)),
      minimum(program.wall) / minimum(floor.wall), minimum(program.cpu) / minimum(floor.cpu));
  std::printf("  per data line: %s %.0f ns cpu, floor %.0f ns cpu\n", converter.name,
              median(program.cpu) / static_cast<double>(data_lines) * 1e9,
              median(floor.cpu) / static_cast<double>(data_lines) * 1e9);
  std::printf("  result: %s the floor's (%zu bytes)\n\n",
              identical ? "byte for byte" : "DIFFERS FROM", expected.size());
  return identical;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::converters_main(argc, argv, measure);
}
