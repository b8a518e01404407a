#pragma once

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "command_line/command_line.h"
#include "command_line/run_report.h"
#include "host/machine/linux_machine.h"
#include "host/quiet/quiet_machine.h"
#include "services/run/run_program.h"

namespace command_line {

namespace detail {

inline void say(const ProgramFacts& program, const std::string& what) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()), program.name.data(),
               what.c_str());
}

template <class Program>
int interactive_run(const ProgramFacts& program) {
  std::string failure;
  std::unique_ptr<host::LinuxMachine> machine;
  try {
    machine = host::open_linux_machine(failure);
  } catch (const std::bad_alloc&) {
    failure = services::kProgramTooBig;
  }
  if (!machine) {
    say(program, failure);
    return kStatusFailed;  // nothing was done: a script must be able to tell
  }
  const bool ran = services::run_program<Program>(machine->devices()).has_value();
  machine.reset();  // the terminal back in its own mode before anything more is said
  if (!ran) {
    say(program, services::kProgramTooBig);
    return kStatusFailed;
  }
  return kStatusNormalEnd;  // the run's own endings are told on the screen
}

// No dialogue and no terminal: the names given, the ending told by the status and standard error.
template <class Program>
int command_line_run(const ProgramFacts& program, const Request& request) {
  std::unique_ptr<host::QuietMachine> machine;
  std::optional<services::RunOutcome> outcome;
  std::optional<RunReport> report;
  try {
    if (request.source.empty() || request.result.empty()) {
      report = empty_name_report(program, request.source.empty() ? "source" : "result");
    } else {
      machine = std::make_unique<host::QuietMachine>(
          request.source, request.result, Program::kExtension,
          request.unbuffered ? host::QuietMachine::ResultWrites::each_at_once
                             : host::QuietMachine::ResultWrites::gathered);
      outcome = services::run_program<Program>(machine->devices());
      if (outcome) {
        report = report_of(program, *outcome, {request.source, request.result},
                           machine->failure_cause());
      }
    }
  } catch (const std::bad_alloc&) {
  }
  if (!report) {
    say(program, services::kProgramTooBig);
    return kStatusFailed;
  }
  std::fputs(report->line.c_str(), stderr);
  return report->status;
}

}  // namespace detail

/// A program's whole main: the dialogue on the terminal with no arguments, a quiet run with two
/// names, or the answer to an option.
template <class Program>
int program_main(const ProgramFacts& program, int argc, char* argv[]) {
  const std::span<const char* const> words(argv, static_cast<std::size_t>(argc));
  Request request;
  try {
    request = parse_arguments(words.subspan(argc > 0));
  } catch (const std::bad_alloc&) {
    detail::say(program, services::kProgramTooBig);
    return kStatusFailed;
  }
  switch (request.kind) {
    case Request::Kind::help:
      return answer(program, usage_text(program));
    case Request::Kind::version:
      return answer(program, version_text(program));
    case Request::Kind::wrong:
      std::fputs(wrong_command_line_text(program, request.complaint).c_str(), stderr);
      return kStatusWrongCommandLine;
    case Request::Kind::convert:
      return detail::command_line_run<Program>(program, request);
    case Request::Kind::interactive:
      break;
  }
  return detail::interactive_run<Program>(program);
}

}  // namespace command_line
