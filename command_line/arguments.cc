#include <getopt.h>

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/shown_name.h"

namespace command_line {
namespace {

/// What an option asks for; each has a row in kOptions and a case in take().
enum class Option { help, version, unbuffered, quiet, check };

struct OptionWord {
  const char* long_name;
  char short_name;  // 0: the long name only
  Option option;
};

constexpr OptionWord kOptions[] = {
    {"help", 'h', Option::help},
    {"version", 0, Option::version},
    {"unbuffered", 'u', Option::unbuffered},
    {"quiet", 'q', Option::quiet},
    {"check", 0, Option::check},
};

// What the options asked for, before the names are looked at.
struct Asked {
  bool help = false;
  bool version = false;
  bool unbuffered = false;
  bool quiet = false;
  bool check = false;
};

void take(Option option, Asked& asked) {
  switch (option) {
    case Option::help:
      asked.help = true;
      break;
    case Option::version:
      asked.version = true;
      break;
    case Option::unbuffered:
      asked.unbuffered = true;
      break;
    case Option::quiet:
      asked.quiet = true;
      break;
    case Option::check:
      asked.check = true;
      break;
  }
}

// getopt_long's value for the option of row `row`: its short name, or a value past every char.
constexpr int kLongOnly = 256;
int value_of(std::size_t row) {
  const char short_name = kOptions[row].short_name;
  return short_name != 0 ? short_name : kLongOnly + static_cast<int>(row);
}

const OptionWord* option_of(int value) {
  for (std::size_t row = 0; row < std::size(kOptions); ++row) {
    if (value_of(row) == value) {
      return &kOptions[row];
    }
  }
  return nullptr;
}

// The words of a long option that getopt_long refused: "--name" or "--name=value".
std::string long_complaint(std::string_view word) {
  const std::string_view name = word.substr(2, word.find('=') - 2);
  std::string matches;
  int count = 0;
  for (const OptionWord& known : kOptions) {
    const std::string_view long_name = known.long_name;
    if (long_name == name) {
      return "option '--" + std::string(long_name) + "' doesn't allow an argument";
    }
    if (long_name.starts_with(name)) {
      matches += " '--" + std::string(long_name) + "'";
      ++count;
    }
  }
  const std::string shown = "'" + shown_name(word, word) + "'";
  if (count > 1) {
    return "option " + shown + " is ambiguous; possibilities:" + matches;
  }
  if (count == 1) {
    return "option" + matches + " doesn't allow an argument";
  }
  return "unrecognized option " + shown;
}

Request wrong(std::string complaint) {
  Request request;
  request.kind = Request::Kind::wrong;
  request.complaint = std::move(complaint);
  return request;
}

}  // namespace

Request parse_arguments(std::span<const char* const> arguments) {
  if (arguments.empty()) {
    return {};  // the interactive program, told apart before any memory is taken
  }
  // getopt_long reorders the words it is given: a copy of them, behind a name of its own.
  std::vector<std::string> words{"program"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::string short_options;
  std::vector<option> long_options;
  for (std::size_t row = 0; row < std::size(kOptions); ++row) {
    if (kOptions[row].short_name != 0) {
      short_options += kOptions[row].short_name;
    }
    long_options.push_back({kOptions[row].long_name, no_argument, nullptr, value_of(row)});
  }
  long_options.push_back({});

  const int count = static_cast<int>(words.size());
  opterr = 0;
  optind = 0;  // 0, not 1: each parse starts getopt_long afresh
  Asked asked;
  int value = 0;
  while ((value = getopt_long(count, argv.data(), short_options.c_str(), long_options.data(),
                              nullptr)) != -1) {
    if (value != '?') {
      take(option_of(value)->option, asked);
    } else if (optopt == 0 || option_of(optopt) != nullptr) {
      // A long option, unknown, ambiguous or given a value; getopt_long has passed its word.
      return wrong(long_complaint(argv[optind - 1]));
    } else {
      const std::string letter(1, static_cast<char>(optopt));
      return wrong("invalid option -- '" + shown_name(letter, letter) + "'");
    }
  }
  const std::span<char* const> names(argv.data() + optind, argv.data() + count);

  Request request;
  if (asked.help) {
    request.kind = Request::Kind::help;
  } else if (asked.version) {
    request.kind = Request::Kind::version;
  } else if (asked.check) {
    if (names.empty()) {
      return wrong("--check needs the name of a source");
    }
    request.kind = Request::Kind::check;
    request.sources.assign(names.begin(), names.end());
  } else if (names.empty() && (asked.quiet || asked.unbuffered)) {
    // The interactive program has no options: one alone asks for a conversion without names.
    return wrong(std::string(asked.quiet ? "--quiet" : "--unbuffered") +
                 " needs a source and a result");
  } else if (names.empty()) {
    request.kind = Request::Kind::interactive;
  } else if (names.size() == 2) {
    request.kind = Request::Kind::convert;
    request.source = names[0];
    request.result = names[1];
    request.unbuffered = asked.unbuffered;
    request.quiet = asked.quiet;
  } else if (names.size() == 1) {
    return wrong("a result name is missing after '" + shown_name(names[0], "-") + "'");
  } else {
    return wrong("extra name '" + shown_name(names[2], "-") + "': give a source and a result");
  }
  return request;
}

}  // namespace command_line
