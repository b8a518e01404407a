#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "services/run/run_outcome.h"

namespace command_line {

/// The two names of a run from the command line as given, and whether the result was asked for.
struct RunNames {
  std::string_view source;
  std::string_view result;
  bool result_asked_for = false;
};

/// What main tells of a run from the command line: its exit status and, unless it ended
/// normally, the one line for standard error (with its line end).
struct RunReport {
  int status = kStatusNormalEnd;
  std::string line;
};

/// The status and the line: "gpnconv: survey.gpn:17: error 61 at line 40: the disk is full ...".
/// The name is the result's for a failure while the files were opened and after the result was
/// asked for, else the source's, followed by the source line a failure concerns (the line being
/// read or converted) once one has been read.
RunReport report_of(const ProgramFacts& program, const services::RunOutcome& outcome,
                    const RunNames& names);

/// The README's words for an error code.
std::string_view meaning_of(int16_t code);

}  // namespace command_line
