#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "command_line/findings_watch.h"
#include "command_line/run_report.h"
#include "command_line/shown_name.h"
#include "command_line/told_findings.h"
#include "command_line/whole_lines.h"
#include "findings/file_findings.h"
#include "host/dos_files/dos_names.h"
#include "host/machine/linux_machine.h"
#include "host/machine/standard_streams.h"
#include "host/quiet/quiet_machine.h"
#include "services/run/run_program.h"

namespace command_line {

namespace detail {

// Whether the system gives memory at all, asked with malloc, which throws nothing: when it gives
// none from the start, not even a failure could be thrown, let alone told.
inline bool memory_at_start() {
  void* probe = std::malloc(services::kTextStorageBytes);
  std::free(probe);
  return probe != nullptr;
}

// The source as a word of a command that mends it: the file the lookup finds, which may be
// spelled in another case than the name given ("LF.GPN" finds lf.gpn).
inline std::string file_word(const std::string& source) {
  if (source == "-") {
    return shell_word(source);
  }
  const host::DosResult<std::string> found = host::looked_up_path(source, host::Direction::reading);
  return shell_word(found.failed() ? source : found.value());
}

// Needs no memory: the line may say that there is none.
inline void say(const ProgramFacts& program, std::string_view what) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
               static_cast<int>(what.size()), what.data());
}

// The failure line when there is no memory to name the files in it: what ended the run and the
// report's line and code, put together where nothing is allocated. A normal end needs no memory
// to be told, so this run failed.
inline int say_without_memory(const ProgramFacts& program, const services::RunOutcome& outcome) {
  using Ending = services::RunOutcome::Ending;
  const auto name = static_cast<int>(program.name.size());
  if (outcome.ending == Ending::error_report || outcome.ending == Ending::fatal_error) {
    const std::string_view meaning = meaning_of(outcome.error_code);
    std::fprintf(stderr, "%.*s: error %d: %.*s (the report shows %d %d)\n", name,
                 program.name.data(), outcome.error_code, static_cast<int>(meaning.size()),
                 meaning.data(), outcome.line, outcome.error_code);
  } else if (outcome.ending == Ending::message) {
    std::fprintf(stderr, "%.*s: %.*s (the screen shows the message of line %d)\n", name,
                 program.name.data(), static_cast<int>(program.message_meaning.size()),
                 program.message_meaning.data(), outcome.line);
  } else {
    say(program, "a key was asked for, and there is no keyboard");
  }
  return kStatusFailed;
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

// How a watched run ended: no outcome when memory ran out before it started.
struct WatchedRun {
  std::optional<services::RunOutcome> outcome;
  host::FailureCause failure_cause = host::FailureCause::unknown;
};

// The program over the quiet machine for `source`, its files watched by `findings`. With
// `write_nothing` (a check) no result is made.
template <class Program>
WatchedRun watched_run(const std::string& source, const std::string& result,
                       findings::FileFindings& findings, bool write_nothing,
                       host::QuietMachine::ResultWrites writes) {
  WatchedRun run;
  try {
    // Before the machine, which may write out the result's last bytes as it goes.
    FindingsWatch watch(findings);
    const auto machine =
        std::make_unique<host::QuietMachine>(source, result, Program::kExtension, writes, &watch);
    const host::HostDevices quiet = machine->devices();
    std::optional<UnwrittenResult> unwritten;
    if (write_nothing) {
      unwritten.emplace(quiet.files, watch);
    }
    const host::HostDevices devices{
        quiet.display,  quiet.keyboard,
        quiet.timer,    unwritten ? static_cast<host::DosFiles&>(*unwritten) : quiet.files,
        quiet.printers, quiet.serial_ports};
    run.outcome = services::run_program<Program>(devices);
    if (unwritten) {
      unwritten->show_what_is_taken();
    }
    run.failure_cause = machine->failure_cause();
    if (run.outcome && !watch.findings_lost()) {
      findings.finish(source_lines_read(*run.outcome), read_past_the_end(*run.outcome));
    }
    if (watch.findings_lost()) {
      std::fputs(lost_findings_line(source).c_str(), stderr);
    }
  } catch (const std::bad_alloc&) {
    if (!run.outcome) {
      return {};
    }
  }
  return run;
}

// No dialogue and no terminal: the names given, the ending told by the status and standard error,
// with what the rules did to the source's lines as warnings before it.
template <class Program>
int command_line_run(const ProgramFacts& program, const Request& request) {
  std::optional<services::RunOutcome> outcome;  // once the run has been made
  try {
    if (request.source.empty() || request.result.empty()) {
      const RunReport empty =
          empty_name_report(program, request.source.empty() ? "source" : "result");
      std::fputs(empty.line.c_str(), stderr);
      return empty.status;
    }
    FindingsTeller teller(program, request.source,
                          request.quiet ? Telling::quiet : Telling::warnings);
    findings::FileFindings findings(rules_of(program), detail::file_word(request.source),
                                    teller.tell(), !request.quiet);
    const WatchedRun run =
        watched_run<Program>(request.source, request.result, findings, false,
                             request.unbuffered ? host::QuietMachine::ResultWrites::each_at_once
                                                : host::QuietMachine::ResultWrites::gathered);
    outcome = run.outcome;
    if (!outcome) {
      say(program, services::kProgramTooBig);
      return kStatusFailed;
    }
    teller.finish();
    const RunReport report = report_of(program, *run.outcome, {request.source, request.result},
                                       run.failure_cause, findings.cause_of_failure());
    std::fputs(report.line.c_str(), stderr);
    return report.status;
  } catch (const std::bad_alloc&) {
    if (!outcome) {
      say(program, services::kProgramTooBig);  // nothing was done
      return kStatusFailed;
    }
    return say_without_memory(program, *outcome);
  }
}

// Each source read as a conversion reads it, no result made: every finding and where each run
// would stop on standard output, then how many sources have findings.
template <class Program>
int check_run(const ProgramFacts& program, const Request& request) {
  int with_findings = 0;
  for (const std::string& source : request.sources) {
    if (source.empty()) {
      put_whole_line(empty_source_stop_line());  // refused, as a conversion is
      ++with_findings;
      continue;
    }
    FindingsTeller teller(program, source, Telling::check);
    findings::FileFindings findings(rules_of(program), detail::file_word(source), teller.tell());
    // Read ahead as a conversion reads: the result's requests go to no file either way.
    const WatchedRun run = watched_run<Program>(source, "", findings, true,
                                                host::QuietMachine::ResultWrites::gathered);
    if (!run.outcome) {
      say(program, services::kProgramTooBig);
      return kStatusFailed;
    }
    const std::string stop =
        stop_line(program, source, *run.outcome, run.failure_cause, findings.cause_of_failure());
    put_whole_line(stop);
    with_findings += findings.any() || !stop.empty();
  }
  put_whole_line(check_summary(with_findings, static_cast<int>(request.sources.size())));
  if (!whole_lines_written()) {
    say(program, "standard output: the findings could not be written");
    return kStatusFailed;
  }
  return with_findings == 0 ? kStatusNormalEnd : kStatusFailed;
}

}  // namespace detail

/// A program's whole main: the dialogue on the terminal with no arguments, a quiet run with two
/// names, or the answer to an option.
template <class Program>
int program_main(const ProgramFacts& program, int argc, char* argv[]) {
  host::open_closed_standard_streams();
  if (!detail::memory_at_start()) {
    detail::say(program, services::kProgramTooBig);
    return kStatusFailed;
  }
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
    case Request::Kind::check:
      return detail::check_run<Program>(program, request);
    case Request::Kind::interactive:
      break;
  }
  return detail::interactive_run<Program>(program);
}

}  // namespace command_line
