#include "host/terminal/start_memory.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include <unistd.h>

#include "host/terminal/terminal_mode.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

// The start-up failure of the run frame's own, as its callers know it.
constexpr std::string_view kProgramTooBig = ": Program too big to fit in memory\n";

[[noreturn]] void end_for_lack_of_memory() {
  leave_raw_mode();
  // write(2) only: there is no memory for anything more.
  const char* program = program_invocation_short_name;
  write_to_terminal(STDERR_FILENO, std::string_view(program, std::strlen(program)));
  write_to_terminal(STDERR_FILENO, kProgramTooBig);
  _exit(1);
}

}  // namespace

void fail_start_when_memory_runs_out() {
  std::set_new_handler(end_for_lack_of_memory);
}

void end_start() {
  std::set_new_handler(nullptr);
}

}  // namespace host
