#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "findings/file_findings.h"
#include "host/interfaces/failure_cause.h"
#include "services/run/run_outcome.h"

namespace command_line {

/// How a run from the command line tells its findings: as warnings on standard error, the first
/// ten lines of a file and then how many more; not at all (-q); or every one on standard output,
/// with where the run would stop (--check).
enum class Telling { warnings, quiet, check };

/// The findings of one source as they are made, told the way asked for.
class FindingsTeller {
 public:
  FindingsTeller(const ProgramFacts& program, std::string_view source, Telling telling);

  /// What the run's findings go to.
  findings::FileFindings::Tell tell() {
    return [this](const findings::Finding& finding) { tell(finding); };
  }
  /// A finding's line: "gpnconv: survey.gpn:3: ..." as a warning, "survey.gpn:3: ..." in a check.
  std::string line_of(const findings::Finding& finding) const;
  /// After the run: how many lines with findings a conversion left out, if any.
  void finish();

 private:
  void tell(const findings::Finding& finding);

  const ProgramFacts& program_;
  std::string source_;
  Telling telling_;
  int32_t lines_told_ = 0;
  int32_t lines_left_out_ = 0;
};

/// The name of a source as a word of a shell command that names it: quoted where it must be,
/// after "./" when it begins with "-"; "FILE" for standard input, and for a name that a line
/// cannot show (see shown_name) "FILE" and why no command names it.
std::string shell_word(std::string_view source);

/// The rules a program's findings are judged by.
findings::Program rules_of(const ProgramFacts& program);

/// The lines of the source the run read, a failed read not counted.
int32_t source_lines_read(const services::RunOutcome& outcome);

/// Whether the run asked the source for a line past its last.
bool read_past_the_end(const services::RunOutcome& outcome);

/// Where a check says the run would stop, and why: "survey.gpn:5: the run stops here: ...", with
/// the host's `cause` of a failed open, `source_cause` when the source shows one, and its line
/// end; nothing when the run ends normally.
std::string stop_line(const ProgramFacts& program, std::string_view source,
                      const services::RunOutcome& outcome, host::FailureCause cause,
                      std::string_view source_cause);

/// Where a check says the run would stop for a source named empty: "'': ... error 64: ...".
std::string empty_source_stop_line();

/// What standard error is told when memory ran out for the findings of `source`.
std::string lost_findings_line(std::string_view source);

/// A check's last line: "3 of 50 files have findings", with its line end.
std::string check_summary(int with_findings, int sources);

}  // namespace command_line
