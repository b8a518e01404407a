/*
 * Puts findings and the end of a run into words for the command line. A FindingsTeller receives
 * findings while a source is read, writes or drops each according to its mode, and counts those
 * past the warning limit for finish to sum up. The free functions build the other texts of a
 * conversion or a check: the file as a shell word, the line where a run stops and the final count.
 * They lean on shown_name and error_words, so names and errors read as in the run's report.
 */
#include "command_line/told_findings.h"

#include <cstdio>

#include "command_line/run_report.h"
#include "command_line/shown_name.h"
#include "command_line/whole_lines.h"
#include "dialogue/dialogue.h"

namespace command_line {
namespace {

constexpr int32_t kLinesWarnedOf = 10;
constexpr int16_t kInputPastEnd = 62;
constexpr int16_t kEmptyName = 64;

std::string shown_source(std::string_view source) {
  return shown_name(source, "standard input");
}

}  // namespace

// The program's facts are held by reference and must outlive the teller; the source is copied in
// its shown form.
FindingsTeller::FindingsTeller(const ProgramFacts& program, std::string_view source,
                               Telling telling)
    : program_(program), source_(shown_source(source)), telling_(telling) {}

std::string FindingsTeller::line_of(const findings::Finding& finding) const {
  std::string line;
  if (telling_ != Telling::check) {
    line.append(program_.name).append(": ");
  }
  line += source_;
  // A finding without a positive line concerns the file as a whole, so no ":N" follows the name.
  if (finding.line > 0) {
    line += ":" + std::to_string(finding.line);
  }
  return line + ": " + finding.text + "\n";
}

void FindingsTeller::tell(const findings::Finding& finding) {
  switch (telling_) {
    case Telling::quiet:
      return;
    case Telling::check:
      put_whole_line(line_of(finding));
      return;
    case Telling::warnings:
      // Of twelve findings with line numbers, ten are printed and two counted as left out. A
      // finding on the whole file is printed even after the limit and does not use it up.
      if (finding.line > 0 && lines_told_ == kLinesWarnedOf) {
        ++lines_left_out_;
        return;
      }
      lines_told_ += finding.line > 0;
      std::fputs(line_of(finding).c_str(), stderr);
      return;
  }
}

// Call it once the findings are complete, or the count comes too early. The quiet and check modes
// leave the count at zero, so they print nothing here.
void FindingsTeller::finish() {
  if (lines_left_out_ == 0) {
    return;
  }
  const std::string name(program_.name);
  const std::string more =
      lines_left_out_ == 1 ? "1 more line" : std::to_string(lines_left_out_) + " more lines";
  std::fputs((name + ": " + source_ + ": " + more + " with findings; '" + name +
              " --check' lists them all\n")
                 .c_str(),
             stderr);
}

std::string shell_word(std::string_view source) {
  if (source == "-") {
    return "FILE";
  }
  // No word that a line may show names such a file: a "?" for its bytes would name another one
  // (or several), and the bytes themselves would reach the terminal.
  if (shown_source(source) != source) {
    // A name with a real "?" is unchanged by shown_source and passes this test; it is quoted
    // further down, because "?" is not in the plain set.
    return "FILE (no command names it here: its name holds control characters or bytes that "
           "are not UTF-8)";
  }
  // A word that begins with "-" is an option to the command: "./" keeps it the file's name.
  const std::string shown = (source.starts_with('-') ? "./" : "") + std::string(source);
  static constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+,:@%-";
  // An empty word must not pass as plain, as it would vanish from the command; it becomes ''
  // instead.
  if (!shown.empty() && shown.find_first_not_of(kPlain) == std::string::npos) {
    return shown;
  }
  std::string word = "'";
  for (const char c : shown) {
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds \' and opens
    // it again: it's becomes 'it'\''s'.
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

// The comparison is exact and in upper case; any other extension gets the genconv rules.
findings::Program rules_of(const ProgramFacts& program) {
  return program.extension == ".GPN" ? findings::Program::gpnconv : findings::Program::genconv;
}

int32_t source_lines_read(const services::RunOutcome& outcome) {
  return outcome.last_read && outcome.last_read->number == dialogue::kSourceFile
             ? outcome.last_read->line
             : 0;
}

// The code alone is not enough: the failure must also be a read, and of the source.
bool read_past_the_end(const services::RunOutcome& outcome) {
  return outcome.error_code == kInputPastEnd && outcome.file &&
         outcome.file->number == dialogue::kSourceFile &&
         outcome.file->operation == services::FileOperation::read;
}

std::string stop_line(const ProgramFacts& program, std::string_view source,
                      const services::RunOutcome& outcome, host::FailureCause cause,
                      std::string_view source_cause) {
  using Ending = services::RunOutcome::Ending;
  std::string line = shown_source(source);
  if (outcome.ending == Ending::normal) {
    return "";
  }
  const int32_t lines_read = source_lines_read(outcome);
  // Tested before the line count, so that an empty source is said to stop at its end and not
  // before its first line.
  if (read_past_the_end(outcome)) {
    line += ": the run stops at the end of the file: ";
  } else if (lines_read == 0) {
    line += ": the run stops before the first line: ";
  } else {
    line += ":" + std::to_string(lines_read) + ": the run stops here: ";
  }
  switch (outcome.ending) {
    case Ending::normal:
    case Ending::message:
      line += program.message_meaning;
      break;
    case Ending::error_report:
    case Ending::fatal_error:
      line += error_words(outcome, cause);
      break;
    case Ending::keyboard_gone:
      line += "a key was asked for, and there is no keyboard";
      break;
  }
  if (!source_cause.empty()) {
    line += ": " + std::string(source_cause);
  }
  return line + "\n";
}

std::string empty_source_stop_line() {
  return "'': the run stops before the first line: error " + std::to_string(kEmptyName) + ": " +
         std::string(meaning_of(kEmptyName)) + "\n";
}

std::string lost_findings_line(std::string_view source) {
  return "memory ran out for the findings of " + shown_source(source) +
         "; the run went on without them\n";
}

// The verb follows the count of files with findings unless there is one file in all: "0 of 1 file
// has", "1 of 3 files has", "2 of 3 files have".
std::string check_summary(int with_findings, int sources) {
  return std::to_string(with_findings) + " of " + std::to_string(sources) +
         (sources == 1         ? " file has"
          : with_findings == 1 ? " files has"
                               : " files have") +
         " findings\n";
}

}  // namespace command_line
