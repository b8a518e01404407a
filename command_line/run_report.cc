#include "command_line/run_report.h"

#include <cstdint>

#include "command_line/shown_name.h"

namespace command_line {
namespace {

struct CodeMeaning {
  int16_t code;
  std::string_view meaning;
};

constexpr CodeMeaning kMeanings[] = {
    {5, "an invalid argument of a substring or a screen position"},
    {6, "a number overflows"},
    {7, "the system reports too little memory during a file operation"},
    {11, "a division by zero"},
    {14, "the storage of text values is exhausted"},
    {15, "a text value would be too long"},
    {24, "a printer named as result does not answer (no printer device on this machine)"},
    {27, "a printer named as result is out of paper"},
    {51, "an operating-system error without a code of its own"},
    {53, "the source file does not exist"},
    {54, "a device used in the wrong direction (SCRN: as source, KYBD: as result)"},
    {55, "a file number opened twice"},
    {57, "a device reports an I/O error (also a serial port that cannot be opened)"},
    {61, "the disk is full (or a file-size limit is reached) while the result is written"},
    {62, "the source ends before the end marker that ends the run"},
    {64, "an empty file name"},
    {67, "too many files are open"},
    {70, "the disk is write-protected (a read-only file system)"},
    {71, "the drive is not ready"},
    {72, "a disk media error (an I/O error while reading or writing)"},
    {74, "not the same device"},
    {75,
     "access denied: a directory named as source or result, a result that cannot be "
     "written, or a result that is the source file itself under another spelling or link"},
    {76, "the path of a name does not exist"},
};

}  // namespace

std::string_view meaning_of(int16_t code) {
  for (const CodeMeaning& known : kMeanings) {
    if (known.code == code) {
      return known.meaning;
    }
  }
  return "an error the services raise without a meaning of its own";
}

RunReport report_of(const ProgramFacts& program, const services::RunOutcome& outcome,
                    const RunNames& names) {
  using Ending = services::RunOutcome::Ending;
  const bool message = outcome.ending == Ending::end_run && program.message_line &&
                       outcome.came_from_line == *program.message_line;
  if (outcome.ending == Ending::end_run && !message) {
    return {};
  }
  std::string line(program.name);
  line += ": ";
  if (outcome.lines_read == 0 && names.result_asked_for) {
    line += shown_name(names.result, "standard output");
  } else {
    line += shown_name(names.source, "standard input");
  }
  if (outcome.lines_read > 0) {
    line += ":" + std::to_string(outcome.lines_read);
  }
  line += ": ";
  switch (outcome.ending) {
    case Ending::end_run:
      line += "line " + std::to_string(*program.message_line) + ": ";
      line += program.message_meaning;
      break;
    case Ending::error_report:
    case Ending::fatal_error:
      line += "error " + std::to_string(outcome.error_code) + " at line " +
              std::to_string(outcome.error_line) + ": ";
      line += meaning_of(outcome.error_code);
      if (outcome.ending == Ending::fatal_error) {
        line += " (and the error report failed)";
      }
      break;
    case Ending::keyboard_gone:
      line += "a key was asked for, and there is no keyboard";
      break;
  }
  line += "\n";
  return {kStatusFailed, line};
}

}  // namespace command_line
