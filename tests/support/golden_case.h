#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/run/run_outcome.h"

namespace fakes {

/// How a run ended, as its status file says: normally, with the message, or with a report.
struct GoldenEnding {
  enum class Kind { normal, message, report };
  Kind kind = Kind::normal;
  int line = 0;  // a report's program line and error code
  int code = 0;
  friend bool operator==(const GoldenEnding&, const GoldenEnding&) = default;
};

/// One case folder of tests/cases (its README tells the files): a run of one program, what it
/// is given and what it must leave.
struct GoldenCase {
  std::string name;       // "gpnconv/no-end-marker"
  std::string program;    // "gpnconv" or "genconv"
  std::string extension;  // ".GPN" or ".GEN", which the dialogue appends
  /// The files the run's folder holds at the start, by name.
  std::map<std::string, std::string> given;
  /// The names typed at the prompts, each ended by Enter.
  std::vector<std::string> answers;
  /// The 25 rows of the final screen as UTF-8, without trailing blanks.
  std::vector<std::string> screen;
  int cursor_row = 1;
  int cursor_column = 1;
  GoldenEnding ending;
  /// The command line's exit status and standard error, given the answers as paths; none: the
  /// case tells no command-line run.
  std::optional<int> exit_status;
  std::string error_output;
  /// The disk fills once the run's files hold this many bytes (a file-size limit).
  std::optional<std::uint64_t> disk_bytes;
  /// The files the run makes or changes, by name.
  std::map<std::string, std::string> made;

  /// The run's folder afterwards: what it was given with what the run makes laid over it.
  std::map<std::string, std::string> files_after() const;
  /// The answers as the command line takes them: upper-cased (a to z) and the extension
  /// appended, the names the dialogue opens.
  std::vector<std::string> command_line_names() const;
  /// The bytes of the given file the run reads as its source: the first name the dialogue
  /// opens, matched without regard to case; none when no given file is named so.
  const std::string* source() const;
};

/// An ending as a case's ending file spells it: "normal", "message", "report 1 62".
std::string spelled(const GoldenEnding& ending);
/// How a run ended, spelled as a case's ending, or in words when no case can say it (the run
/// did not start, a fatal error, the keyboard gone).
std::string spelled(const std::optional<services::RunOutcome>& outcome);

/// A case's name in test listings.
void PrintTo(const GoldenCase& c, std::ostream* out);
/// The name as a test name takes it: letters, digits and underscores.
std::string test_name_of(const GoldenCase& c);

/// The case in `folder`; a folder that does not read as a case throws std::runtime_error
/// naming the file and what is wrong with it.
GoldenCase read_golden_case(const std::string& folder);
/// Every case under `root` (root/PROGRAM/NAME), in name order: read when a harness lists its
/// tests, so a new folder needs no recompiling.
std::vector<GoldenCase> read_golden_cases(const std::string& root);

/// The regular files of the working directory, by name.
std::map<std::string, std::string> files_here();

/// Empty when `expected` and `actual` are the same rows; otherwise both, row by row, numbered,
/// the rows that differ marked, to read like the two screens.
std::string screen_difference(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual);
/// Empty when both hold the same files; otherwise each file missing, unexpected or different,
/// with its bytes as a C string would spell them.
std::string files_difference(const std::map<std::string, std::string>& expected,
                             const std::map<std::string, std::string>& actual);

}  // namespace fakes
