/*
 * Builds the help text and the answer to a wrong command line. Both are returned as strings for
 * the caller to print, and both take the name from the program's facts, so the same code serves
 * programs that differ in name and extension. The help also turns the extension into a shell
 * pattern for its example.
 */
#include <cctype>
#include <string>

#include "command_line/command_line.h"

namespace command_line {
namespace {

constexpr std::string_view kBugAddress = "developers@gpnconv.org";

// A shell pattern of every name that ends in `extension`, in any case: ".GPN" as ".[Gg][Pp][Nn]".
std::string any_case_pattern(std::string_view extension) {
  std::string pattern;
  for (const char c : extension) {
    // std::isalpha and its kin are undefined for negative values, which a plain char may hold,
    // hence the unsigned byte.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::toupper(byte));
      pattern += static_cast<char>(std::tolower(byte));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace

// The layout is fixed by hand: the line breaks and the option column are part of the strings, and
// a longer program name only lengthens its own lines.
std::string usage_text(const ProgramFacts& program) {
  const std::string name(program.name);
  const std::string extension(program.extension);
  std::string usage;
  usage += "Usage: " + name + " [-q] [-u] SOURCE RESULT\n";
  usage += "  or:  " + name + " --check SOURCE...\n";
  usage += "  or:  " + name + "\n";
  usage += "Move the decimal points of a " + extension + " listing three places right.\n";
  usage += "\n";
  usage += "With no arguments " + name + " asks on the terminal for the two names, typed\n";
  usage += "without extension (" + extension + " is appended).\n";
  usage += "With two names it converts SOURCE into RESULT with no dialogue and no terminal.\n";
  usage += "The names are paths used as given: no extension is appended, nothing is\n";
  usage += "upper-cased. A SOURCE that does not exist as spelled is looked up without\n";
  usage += "regard to case; a RESULT is created as spelled. A SOURCE of - is standard\n";
  usage += "input, a RESULT of - standard output: a pipe or a file, not a terminal.\n";
  usage += "A conversion warns on standard error of each data line that the rules do not\n";
  usage += "multiply by 1000 (a value dropped, a point with fewer than three digits behind\n";
  // "ten" is plain text here and must be changed together with kLinesWarnedOf in told_findings.cc.
  usage += "it), of the first ten lines of a file; the result is the same either way.\n";
  usage += "\n";
  usage += "  -q, --quiet       no warnings\n";
  usage += "      --check       read each SOURCE as a conversion reads it, write nothing,\n";
  usage += "                    and list every warning and where the run would stop\n";
  usage += "  -u, --unbuffered  write each value to RESULT at once, for a reader that\n";
  usage += "                    watches it grow (else it is written in blocks of 64 KiB)\n";
  usage += "  -h, --help        show this help and exit\n";
  usage += "      --version     show the version and exit\n";
  usage += "\n";
  usage += "Exit status:\n";
  // The meanings of 0 and 1 must agree with what report_of and check_run return, since scripts act
  // on them.
  usage += "  0  the run ended normally: " + std::string(program.normal_end) + ";\n";
  usage += "     --check: nothing found\n";
  usage += "  1  the run ended with a message or an error report (one line on standard\n";
  usage += "     error), or could not start; --check: something found\n";
  usage += "  2  a wrong command line\n";
  usage += "\n";
  usage += "Example, every listing of a folder checked, then converted into converted/:\n";
  // For ".GPN" the pattern is *.[Gg][Pp][Nn], which matches a.gpn and A.GPN alike. The && chain
  // runs on into the loop, so nothing is converted unless the check exits with 0.
  usage += "  " + name + " --check *" + any_case_pattern(extension) + " && mkdir -p converted &&\n";
  usage += "  for f in *" + any_case_pattern(extension) + "; do\n";
  // The quotes around $f keep a name with blanks as one word, and || reports a failed file while
  // the loop goes on.
  usage += "    " + name + " \"$f\" \"converted/$f\" || echo \"not converted: $f\"\n";
  usage += "  done\n";
  usage += "\n";
  usage += "Report bugs to: " + std::string(kBugAddress) + "\n";
  return usage;
}

// The complaint comes without a line end, which is added here before the hint at --help.
std::string wrong_command_line_text(const ProgramFacts& program, std::string_view complaint) {
  const std::string name(program.name);
  return name + ": " + std::string(complaint) + "\nTry '" + name +
         " --help' for more information.\n";
}

}  // namespace command_line
