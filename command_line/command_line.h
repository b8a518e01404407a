#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

/// What a program's arguments ask for.
struct Request {
  enum class Kind { interactive, convert, check, help, version, wrong };
  Kind kind = Kind::interactive;
  std::string source;                // convert: a path as given, or "-" for standard input
  std::string result;                // convert: a path as given, or "-" for standard output
  std::string complaint;             // wrong: what is wrong, one English line
  bool unbuffered = false;           // convert: each write request to the result written at once
  bool quiet = false;                // convert: no findings on standard error
  std::vector<std::string> sources;  // check: the paths as given, "-" for standard input
};

/// The arguments after the program's own name, parsed as GNU tools parse them: options anywhere,
/// a long option by any unique abbreviation, "--" ending the options, "-" alone a name. None: the
/// interactive program. An option that is wrong wins over --help, --help over --version.
Request parse_arguments(std::span<const char* const> arguments);

/// What tells the two programs apart in their usage and in the words of their endings.
struct ProgramFacts {
  std::string_view name;        // "gpnconv"
  std::string_view extension;   // ".GPN", the converter's
  std::string_view normal_end;  // when a run ends normally
  /// What the program's message says, if its listing has a message line.
  std::string_view message_meaning = {};
};

/// The usage, --help's answer: lines of at most 79 columns.
std::string usage_text(const ProgramFacts& program);

/// What a wrong command line is told on standard error: the complaint and where to read more.
std::string wrong_command_line_text(const ProgramFacts& program, std::string_view complaint);

/// The version, the copyright and the licence, --version's answer.
std::string version_text(const ProgramFacts& program);

/// Writes --help's or --version's answer to standard output: 0, or 1 with a line on standard
/// error when it could not be written.
int answer(const ProgramFacts& program, std::string_view text);

/// Exit statuses of the command line.
inline constexpr int kStatusNormalEnd = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusWrongCommandLine = 2;

}  // namespace command_line
