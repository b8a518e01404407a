#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/program_rig.h"

namespace programs_test {

/// What a run under a file-size limit showed and left behind.
struct DiskFullRun {
  std::string report;  // the report line's start as the screen showed it
  std::string result;  // the result file afterwards
};

/// Runs `Program` from SRC to OUT in a child process whose files may grow to `limit` bytes, as
/// on a disk that fills there. The report is read off row `report_row`; what went wrong with
/// the child, if anything, stands in its place.
template <class Program>
DiskFullRun run_on_full_disk(const std::string& source, const std::string& extension, rlim_t limit,
                             int report_row) {
  fakes::ProgramRig rig;
  fakes::TempDirectory::write_file("SRC" + extension, source);
  DiskFullRun run;
  run.report = fakes::in_child(
      [&] {
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        rig.run<Program>("src", "out");
        return rig.report_on_row(report_row);
      },
      std::chrono::seconds(20));
  run.result = fakes::TempDirectory::contents_of("OUT" + extension);
  return run;
}

}  // namespace programs_test
