#include "command_line/command_line.h"

#include <cstdio>
#include <vector>

namespace command_line {
namespace {

Request wrong(std::string complaint) {
  Request request;
  request.kind = Request::Kind::wrong;
  request.complaint = std::move(complaint);
  return request;
}

}  // namespace

Request parse_arguments(std::span<const char* const> arguments) {
  std::vector<std::string_view> names;
  bool help = false;
  bool version = false;
  bool options_ended = false;
  for (const char* argument : arguments) {
    const std::string_view word = argument;
    if (options_ended || word == "-" || !word.starts_with('-')) {
      names.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else {
      return wrong("unknown option '" + std::string(word) + "'");
    }
  }
  Request request;
  if (help) {
    request.kind = Request::Kind::help;
  } else if (version) {
    request.kind = Request::Kind::version;
  } else if (names.empty()) {
    request.kind = Request::Kind::interactive;
  } else if (names.size() == 2) {
    request.kind = Request::Kind::convert;
    request.source = names[0];
    request.result = names[1];
  } else {
    return wrong(names.size() == 1 ? "a result name is missing" : "more than two names");
  }
  return request;
}

std::string usage_text(const ProgramFacts& program) {
  const std::string name(program.name);
  const std::string extension(program.extension);
  std::string usage;
  usage += "Usage: " + name + " [SOURCE RESULT]\n";
  usage += std::string(program.summary) + "\n";
  usage += "\n";
  usage += "With no arguments " + name + " asks on the terminal for the two names, typed without\n";
  usage += "extension (" + extension + " is appended).\n";
  usage += "With two names it converts SOURCE into RESULT with no dialogue and no terminal.\n";
  usage += "The names are paths used as given: no extension is appended, nothing is upper-cased,\n";
  usage += "and a name that does not exist as spelled is looked up without regard to case.\n";
  usage += "A SOURCE of - is standard input, a RESULT of - standard output; -- ends the options.\n";
  usage += "\n";
  usage += "  -h, --help     show this help and exit\n";
  usage += "      --version  show the version and exit\n";
  usage += "\n";
  usage += "Exit status:\n";
  usage += "  0  the run ended normally: " + std::string(program.normal_end) + "\n";
  usage += "  1  the run ended with a message or an error report (one line on standard error),\n";
  usage += "     or could not start\n";
  usage += "  2  a wrong command line\n";
  usage += "\n";
  usage += "Example, every listing of a folder into converted/:\n";
  usage += "  for f in *" + extension + "; do " + name +
           " \"$f\" \"converted/$f\" || echo \"not converted: $f\"; done\n";
  return usage;
}

std::string version_text(const ProgramFacts& program) {
  return std::string(program.name) + " " + PROGRAM_VERSION + "\n";
}

int answer(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? kStatusNormalEnd : kStatusFailed;
}

}  // namespace command_line
