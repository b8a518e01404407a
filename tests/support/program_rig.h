#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/dos_files/linux_dos_files.h"
#include "host/interfaces/host_devices.h"
#include "services/run/run_program.h"
#include "tests/support/fake_display.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_services.h"

namespace fakes {

/// A whole program run in-process: fakes for the console and printers, the real file host in a
/// temporary working directory.
class ProgramRig : public FakeDevices {
 public:
  /// Types the two names, each ended by Enter, and runs `Program` to its end.
  template <class Program>
  std::optional<services::RunOutcome> run(std::string_view source_name,
                                          std::string_view result_name) {
    keyboard.type(source_name);
    keyboard.type("\r");
    keyboard.type(result_name);
    keyboard.type("\r");
    return services::run_program<Program>(devices());
  }

  /// Writes `source` to SRC`extension`, runs `Program` from "src" to "out" and gives what
  /// OUT`extension` then holds.
  template <class Program>
  std::string convert(const std::string& source, const std::string& extension) {
    TempDirectory::write_file("SRC" + extension, source);
    run<Program>("src", "out");
    return TempDirectory::contents_of("OUT" + extension);
  }

  /// The screen as text, for failure messages.
  std::string screen() const {
    return dump_screen(display.cells(), display.columns(), display.cursor());
  }

  host::HostDevices devices() { return with_files(files); }

  /// The report line as the screen shows it, without its trailing blanks: the line number from
  /// column 2, the code from column 16.
  static std::string report_text(int line, int code);
  /// Whether `row` reads as a report line: a blank, the line number, blanks, the code, and
  /// nothing but blanks after it.
  static bool is_report_row(std::string_view row);
  /// Row `row` without its trailing blanks.
  std::string report_on_row(int row) const;

  TempDirectory directory;
  host::LinuxDosFiles files;
};

}  // namespace fakes
