#pragma once

#include <cstdint>

namespace services {

/// How a run ended, for a caller that must tell it without the screen.
struct RunOutcome {
  enum class Ending {
    end_run,        // the program reached end_run by its own lines
    error_report,   // an error went to the trap statement, which ran on into end_run
    fatal_error,    // the fatal error message ended the run
    keyboard_gone,  // the keyboard went while the program waited for a key
  };
  Ending ending = Ending::end_run;
  /// error_report and fatal_error: the code raised and the line of the failing statement.
  int16_t error_code = 0;
  int16_t error_line = 0;
  /// end_run: the line that ran just before the line that called end_run, which tells the
  /// program's endings apart.
  int16_t came_from_line = 0;
  /// read_line calls of the run, a failed one included: for a program that reads one file, the
  /// number of the line a failure concerns.
  int32_t lines_read = 0;
  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

}  // namespace services
