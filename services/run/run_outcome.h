#pragma once

#include <cstdint>
#include <optional>

#include "services/files/file_operation.h"

namespace services {

/// How a run ended, as its listing declares the endings, for a caller that must tell it without
/// the screen.
struct RunOutcome {
  enum class Ending {
    normal,         // the program reached end_run by its own lines, not through its message
    message,        // the listing's message line ran, and the run went on to its end
    error_report,   // an error went to the trap statement, which ran on into end_run
    fatal_error,    // the fatal error message ended the run
    keyboard_gone,  // the keyboard went while the program waited for a key
  };
  Ending ending = Ending::normal;
  /// The listed line the ending names: the message line, the failing statement's line (as the
  /// report shows it), or the line that waited for a key. 0 for a normal end.
  int16_t line = 0;
  /// error_report and fatal_error: the code raised.
  int16_t error_code = 0;
  /// error_report and fatal_error: the file operation that raised the error, if one did.
  std::optional<FileConcerned> file = std::nullopt;
  /// The last line read from any file when the run ended, if one was read.
  std::optional<LineRead> last_read = std::nullopt;
  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

}  // namespace services
