#pragma once

#include <string>

namespace bench {

/// A converter as the benchmarks run it, with the kind of listing the floor copies for it.
struct Converter {
  const char* name;
  const char* path;
  const char* extension;  // of its sources, as the converter appends it
  const char* floor_kind;
};

/// The bytes of the file at `path`.
std::string contents(const std::string& path);

/// Measures `converter` in `runs` runs on DIRECTORY/BENCH.GPN or BENCH.GEN, of `data_lines`
/// data lines, printing what it saw: whether every result was the floor's.
using Measure = bool(const Converter& converter, const std::string& directory, long data_lines,
                     int runs);

/// The main of a benchmark of both converters on the sources from make_sources, one after the
/// other:  PROGRAM DATA_DIRECTORY DATA_LINES RUNS
/// Status 0 when every result was the floor's, 1 when one differed, 2 for a wrong command line.
int converters_main(int argc, char** argv, Measure& measure);

}  // namespace bench
