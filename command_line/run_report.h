#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "host/interfaces/failure_cause.h"
#include "services/run/run_outcome.h"

namespace command_line {

/// The two names of a run from the command line as given.
struct RunNames {
  std::string_view source;
  std::string_view result;
};

/// What main tells of a run from the command line: its exit status and, unless it ended
/// normally, the one line for standard error (with its line end).
struct RunReport {
  int status = kStatusNormalEnd;
  std::string line;
};

/// The status and the line, made from the outcome alone: the name of what failed (the result
/// for its creation or a write, else the source, followed by ":N" when line N of the source was
/// the last read), the error code and its meaning, the cause the host knew, and last the
/// listing's line as the interactive run shows it:
/// "gpnconv: out: error 61: the disk is full ... (at source line 2; the report shows 40 61)".
/// `source_cause` is why, where the source's bytes show it, for an ending that concerns the
/// source: "its lines end in LF alone, which ends no line here".
RunReport report_of(const ProgramFacts& program, const services::RunOutcome& outcome,
                    const RunNames& names, host::FailureCause cause,
                    std::string_view source_cause = {});

/// A name given empty, refused before anything runs: "gpnconv: '' (the result): error 64: ...".
RunReport empty_name_report(const ProgramFacts& program, std::string_view which);

/// "error 75: access denied: it is a directory": the code, its meaning and the cause the host
/// knew of the open or write that failed.
std::string error_words(const services::RunOutcome& outcome, host::FailureCause cause);

/// The README's words for an error code.
std::string_view meaning_of(int16_t code);

}  // namespace command_line
