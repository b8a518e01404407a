/*
 * Turns the outcome of a finished run into an exit status and one line for standard error.
 * report_of picks the name to blame, the source or the result, from the outcome's file and last
 * read, and error_words joins the code, its meaning and the host's cause. empty_name_report builds
 * the same kind of line for a run refused before it starts. The functions keep no state, and
 * meaning_of allocates nothing, so it can still be used when memory has run out.
 */
#include "command_line/run_report.h"

#include <cstdint>
#include <optional>

#include "command_line/shown_name.h"
#include "dialogue/dialogue.h"

namespace command_line {
namespace {

// The meaning is a view, so a row's text has to last as long as the table, as a string literal
// does.
struct CodeMeaning {
  int16_t code;
  std::string_view meaning;
};

// The included rows must each initialise a code and its text. If a code stood in two rows, the
// first would win, because meaning_of stops at the first match.
constexpr CodeMeaning kMeanings[] = {
#include "command_line/error_meanings.inc"
};

}  // namespace

// A linear search that falls back to a general sentence for a code without a row. It must stay
// free of allocation: say_without_memory calls it after a bad_alloc.
std::string_view meaning_of(int16_t code) {
  for (const CodeMeaning& known : kMeanings) {
    if (known.code == code) {
      return known.meaning;
    }
  }
  return "an error the services raise without a meaning of its own";
}

namespace {

using services::FileOperation;
using services::RunOutcome;

// An empty name is refused before a run is made, so there is no outcome to take the code from.
constexpr int16_t kEmptyName = 64;

// The switch has no default, so a compiler can warn when a new cause lacks words. The unknown
// cause yields an empty view, and error_words tests for it first so that no bare ": " is added.
std::string_view words_of(host::FailureCause cause) {
  switch (cause) {
    case host::FailureCause::unknown:
      break;
    case host::FailureCause::read_only:
      return "it is read-only";
    case host::FailureCause::held_by_another_run:
      return "another run is reading or writing it";
    case host::FailureCause::the_source:
      return "it is the source file itself";
    case host::FailureCause::directory:
      return "it is a directory";
    case host::FailureCause::terminal:
      return "it is a terminal: name a file or use a pipe";
    case host::FailureCause::no_permission:
      return "the system denies it (permissions)";
    case host::FailureCause::reader_gone:
      return "nothing reads it any more (a pipe closed at its other end)";
    case host::FailureCause::no_writer:
      return "no program opened the FIFO for writing within 3 seconds";
    case host::FailureCause::no_reader:
      return "no program opened the FIFO for reading within 3 seconds";
    case host::FailureCause::link_loop:
      return "its symbolic links lead round in a loop";
    case host::FailureCause::name_too_long:
      return "the name, or a part of it, is too long for the system";
    case host::FailureCause::not_a_directory:
      return "it names a file as a directory";
    case host::FailureCause::input_closed:
      return "it is closed, or not open for reading";
    case host::FailureCause::output_closed:
      return "it is closed, or not open for writing";
  }
  return {};
}

// The source line the ending concerns, if the last line read was one of the source's.
std::optional<int32_t> source_line(const RunOutcome& outcome) {
  if (outcome.last_read && outcome.last_read->number == dialogue::kSourceFile) {
    return outcome.last_read->line;
  }
  return std::nullopt;
}

// Whether the error was raised in opening or writing the result.
bool result_failed(const RunOutcome& outcome) {
  return outcome.file && outcome.file->number == dialogue::kResultFile;
}

std::string source_named(const RunOutcome& outcome, const RunNames& names) {
  std::string named = shown_name(names.source, "standard input");
  if (const std::optional<int32_t> line = source_line(outcome)) {
    named += ":" + std::to_string(*line);
  }
  return named;
}

std::string report_shows(const RunOutcome& outcome) {
  return "the report shows " + std::to_string(outcome.line) + " " +
         std::to_string(outcome.error_code);
}

}  // namespace

std::string error_words(const RunOutcome& outcome, host::FailureCause cause) {
  std::string words = "error " + std::to_string(outcome.error_code) + ": " +
                      std::string(meaning_of(outcome.error_code));
  // The host's cause belongs to the operation that failed, and to nothing else: a read (also
  // the one an open makes) knows only that standard input is closed.
  const bool read = outcome.file && outcome.file->operation == FileOperation::read;
  // A failed open or write with the cause "directory" gets its words; a failed read with that
  // cause does not, and neither does an error that concerns no file.
  const bool belongs = outcome.file && (!read || cause == host::FailureCause::input_closed);
  if (belongs && cause != host::FailureCause::unknown) {
    words += ": ";
    words += words_of(cause);
  }
  return words;
}

RunReport report_of(const ProgramFacts& program, const RunOutcome& outcome, const RunNames& names,
                    host::FailureCause cause, std::string_view source_cause) {
  // The source's cause explains the source's bytes, so it is dropped when the line blames the
  // result.
  const std::string because_of_source =
      source_cause.empty() || result_failed(outcome) ? "" : ": " + std::string(source_cause);
  using Ending = RunOutcome::Ending;
  std::string line(program.name);
  line += ": ";
  switch (outcome.ending) {
    case Ending::normal:
      // The line begun above is discarded: a default report holds the normal status and no text,
      // so the caller prints nothing.
      return {};
    case Ending::message:
      line += source_named(outcome, names) + ": " + std::string(program.message_meaning) +
              because_of_source + " (the screen shows the message of line " +
              std::to_string(outcome.line) + ")";
      break;
    case Ending::error_report:
    case Ending::fatal_error: {
      const bool result = result_failed(outcome);
      line += result ? shown_name(names.result, "standard output") : source_named(outcome, names);
      line += ": " + error_words(outcome, cause) + because_of_source + " (";
      if (const std::optional<int32_t> source = source_line(outcome); result && source) {
        line += "at source line " + std::to_string(*source) + "; ";
      }
      // After a fatal error there is no report on the screen to quote, so just the listing's line
      // is given.
      line += outcome.ending == Ending::error_report
                  ? report_shows(outcome)
                  : "at line " + std::to_string(outcome.line) + "; the error report failed too";
      line += ")";
      break;
    }
    case Ending::keyboard_gone:
      line += source_named(outcome, names) + ": a key was asked for at line " +
              std::to_string(outcome.line) + ", and there is no keyboard";
      break;
  }
  line += "\n";
  return {kStatusFailed, line};
}

// The quotes '' stand where the name would be, since an empty name would leave nothing to see.
// When both names are empty, command_line_run passes "source", the one it tests first.
RunReport empty_name_report(const ProgramFacts& program, std::string_view which) {
  return {kStatusFailed, std::string(program.name) + ": '' (the " + std::string(which) +
                             "): error " + std::to_string(kEmptyName) + ": " +
                             std::string(meaning_of(kEmptyName)) + "\n"};
}

}  // namespace command_line
