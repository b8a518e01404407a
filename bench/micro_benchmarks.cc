// Where a data line's time goes inside the services: read_line, each of the five field scans
// (on the bytes, and one step at a time as when the storage is nearly full), and a write
// request through the open-file table. The host stand-ins are the tests' fakes, which cost next
// to nothing here: nothing is drawn, typed, printed or waited for.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "convert/field_scan.h"
#include "genconv/field_scans.h"
#include "gpnconv/field_scans.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/text/text_storage.h"
#include "tests/support/endless_file.h"
#include "tests/support/test_services.h"

namespace {

using convert::ScanParameters;
using services::Text;

// Data lines as bench/make_sources writes them.
constexpr std::string_view kGpnLines =
    "  -279.807  2314.760  421.255\r\n"
    "  3184.373  -263.922  56.010\r\n"
    "  -33.013  651.113  -3.867\r\n";
constexpr std::string_view kGpnLine = "  -279.807  2314.760  421.255";
constexpr std::string_view kGenLine = "7235.386 39.246";

/// The services a line is read and written through, over host stand-ins.
struct Services {
  explicit Services(std::string_view source) : dos(std::string(source)) {
    files.open_file("SOURCE", services::FileMode::input, 1);
    files.open_file("RESULT", services::FileMode::output, 2);
  }
  fakes::FakeDevices devices;
  fakes::EndlessFile dos;
  fakes::TestServices run{devices.with_files(dos)};
  services::Files& files = run.files;
};

void read_line(benchmark::State& state) {
  Services s(kGpnLines);
  Text line;
  std::size_t bytes = 0;
  for (auto _ : state) {
    line = s.files.read_line(1);
    bytes += line.bytes().size() + 2;
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(read_line);

void write_text(benchmark::State& state) {
  Services s(kGpnLines);
  for (auto _ : state) {
    s.files.write_text(2, "2314760.");
  }
}
BENCHMARK(write_text);

struct ScanCase {
  std::string_view line;
  ScanParameters scan;
};

/// The five scans of the converters on a typical data line, each started where its program
/// starts it after the scan before it on that line.
ScanCase scan_case(int index) {
  switch (index) {
    case 0:
      return {kGpnLine, gpnconv::first_field_scan(kGpnLine)};
    case 1:
      return {kGpnLine, gpnconv::second_field_scan(kGpnLine, 13)};
    case 2:
      return {kGpnLine, gpnconv::third_field_scan(kGpnLine, 23)};
    case 3:
      return {kGenLine, genconv::first_field_scan(kGenLine)};
    default:
      return {kGenLine, genconv::second_field_scan(kGenLine, 10)};
  }
}

/// `scan` of the case again and again, from an emptied field text.
template <typename Scan>
void scan_repeatedly(benchmark::State& state, const ScanCase& c, Scan scan) {
  services::ErrorChannel errors;
  services::TextStorage texts{errors};
  Text field_text;
  Text current_char;
  for (auto _ : state) {
    field_text = {};
    benchmark::DoNotOptimize(scan(errors, texts, c.line, c.scan, field_text, current_char));
  }
}

void scan_field(benchmark::State& state) {
  const ScanCase c = scan_case(static_cast<int>(state.range(0)));
  if (state.range(1) != 0) {
    // One step at a time, as a scan goes when the storage is nearly full.
    scan_repeatedly(state, c, [](auto&... args) { return convert::scan_step_by_step(args...); });
  } else {
    scan_repeatedly(state, c, [](auto&... args) { return convert::scan_field(args...); });
  }
}
BENCHMARK(scan_field)->ArgNames({"scan", "step_by_step"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
