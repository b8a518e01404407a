#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/program_rig.h"

namespace programs_test {

/// What a run under a file-size limit showed and left behind.
struct DiskFullRun {
  std::string report;  // the report line's start as the screen showed it
  std::string result;  // the result file afterwards
};

/// Runs `Program` from SRC to OUT in a child process whose files may grow to `limit` bytes, as
/// on a disk that fills there. The report is read off row `report_row`.
template <class Program>
DiskFullRun run_on_full_disk(const std::string& source, const std::string& extension, rlim_t limit,
                             int report_row) {
  fakes::ProgramRig rig;
  fakes::TempDirectory::write_file("SRC" + extension, source);
  int report_pipe[2];
  if (::pipe(report_pipe) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report_pipe[0]);
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    rig.run<Program>("src", "out");
    const std::string report = rig.report_on_row(report_row);
    const ssize_t written = ::write(report_pipe[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(report_pipe[1]);
  DiskFullRun run;
  char buffer[64];
  ssize_t got = 0;
  while ((got = ::read(report_pipe[0], buffer, sizeof buffer)) > 0) {
    run.report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report_pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.result = fakes::TempDirectory::contents_of("OUT" + extension);
  return run;
}

}  // namespace programs_test
