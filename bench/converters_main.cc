/*
 * Checks the command line, hands the two converters in turn to the benchmark's own measuring
 * function, and turns its verdicts into the exit status.
 */
#include "bench/converters_main.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace bench {

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, with no error.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int converters_main(int argc, char** argv, Measure& measure) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_DIRECTORY DATA_LINES RUNS\n", argv[0]);
    return 2;
  }
  static constexpr Converter kConverters[] = {
      {"gpnconv", GPNCONV_PATH, ".GPN", "gpn"},
      {"genconv", GENCONV_PATH, ".GEN", "gen"},
  };
  const std::string directory = argv[1];
  const long data_lines = std::strtol(argv[2], nullptr, 10);
  const int runs = std::atoi(argv[3]);
  bool identical = true;
  for (const Converter& converter : kConverters) {
    // The call stands left of && so that a difference in the first converter does not skip the
    // second.
    identical = measure(converter, directory, data_lines, runs) && identical;
  }
  return identical ? 0 : 1;
}

}  // namespace bench
