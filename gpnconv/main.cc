#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "command_line/command_line.h"
#include "command_line/run_report.h"
#include "gpnconv/gpn_converter.h"
#include "gpnconv/program_facts.h"
#include "host/machine/linux_machine.h"
#include "host/quiet/quiet_machine.h"
#include "services/run/run_program.h"

namespace {

constexpr const command_line::ProgramFacts& kProgram = gpnconv::kProgramFacts;

int interactive_run() {
  std::string failure;
  std::unique_ptr<host::LinuxMachine> machine;
  try {
    machine = host::open_linux_machine(failure);
  } catch (const std::bad_alloc&) {
    failure = services::kProgramTooBig;
  }
  if (!machine) {
    std::fprintf(stderr, "gpnconv: %s\n", failure.c_str());
    return 1;  // nothing was done: a script must be able to tell
  }
  const bool ran = services::run_program<gpnconv::GpnConverter>(machine->devices()).has_value();
  machine.reset();  // the terminal back in its own mode before anything more is said
  if (!ran) {
    std::fprintf(stderr, "gpnconv: %s\n", services::kProgramTooBig);
    return 1;
  }
  return 0;  // the run's own endings are told on the screen
}

// No dialogue and no terminal: the names given, the ending told by the status and standard error.
int command_line_run(const command_line::Request& request) {
  std::unique_ptr<host::QuietMachine> machine;
  std::optional<services::RunOutcome> outcome;
  try {
    machine =
        std::make_unique<host::QuietMachine>(request.source, request.result, kProgram.extension);
    outcome = services::run_program<gpnconv::GpnConverter>(machine->devices());
  } catch (const std::bad_alloc&) {
  }
  if (!outcome) {
    std::fprintf(stderr, "gpnconv: %s\n", services::kProgramTooBig);
    return command_line::kStatusFailed;
  }
  const command_line::RunReport report = command_line::report_of(
      kProgram, *outcome, {request.source, request.result, machine->result_asked_for()});
  std::fputs(report.line.c_str(), stderr);
  return report.status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::span<const char* const> words(argv, static_cast<std::size_t>(argc));
  const command_line::Request request = command_line::parse_arguments(words.subspan(argc > 0));
  switch (request.kind) {
    case command_line::Request::Kind::help:
      return command_line::answer(command_line::usage_text(kProgram));
    case command_line::Request::Kind::version:
      return command_line::answer(command_line::version_text(kProgram));
    case command_line::Request::Kind::wrong:
      std::fprintf(stderr, "gpnconv: %s\n%s", request.complaint.c_str(),
                   command_line::usage_text(kProgram).c_str());
      return command_line::kStatusWrongCommandLine;
    case command_line::Request::Kind::convert:
      return command_line_run(request);
    case command_line::Request::Kind::interactive:
      break;
  }
  return interactive_run();
}
