#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "command_line/findings_watch.h"
#include "command_line/told_findings.h"
#include "findings/file_findings.h"
#include "host/interfaces/host_devices.h"
#include "host/quiet/watched_files.h"
#include "services/run/run_program.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/memory_dos_files.h"
#include "tests/support/test_services.h"

namespace fuzzing {

/// A whole run of `Program` in-process: "src" and "out" typed, the source `SRC<extension>`
/// holding the input's bytes, the files in memory and watched for findings as the command line
/// watches them. What the run left is checked here; the fuzzer itself watches for crashes, leaks
/// and hangs.
template <class Program>
void run_whole_program(const uint8_t* data, std::size_t size, const std::string& extension) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  fakes::FakeDevices devices;
  fakes::MemoryDosFiles files;
  files.put("SRC" + extension, source);
  devices.keyboard.type("src\rout\r");

  findings::FileFindings findings(
      extension == ".GPN" ? findings::Program::gpnconv : findings::Program::genconv, "src",
      [](const findings::Finding& found) {
        check(!found.text.starts_with("the line becomes"),
              "the findings explain every result line by its source line");
      });
  command_line::FindingsWatch watch(findings);
  host::WatchedFiles watched(files, watch, true, false);  // memory files: nothing to read behind

  const auto ran = services::run_program<Program>(devices.with_files(watched));
  check(ran.has_value(), "the run starts");
  findings.finish(command_line::source_lines_read(*ran), command_line::read_past_the_end(*ran));
  check(!watch.findings_lost(), "the findings have the memory they need");
  check(devices.display.handed_back(), "every ending goes through the end of the run");
  check(devices.keyboard.keys_left() == 0, "the dialogue takes both names");
  check(*files.contents("SRC" + extension) == source, "the source is unchanged");
  const std::string* result = files.contents("OUT" + extension);
  check(result != nullptr, "the result is made once the source is open");
  check(devices.timer.waits() == 0 || devices.timer.waits() == 36,
        "a pause is two seconds or none");
}

}  // namespace fuzzing
