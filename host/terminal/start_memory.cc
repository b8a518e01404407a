/*
 * Installs a new-handler that ends the program with a message if an allocation fails, until
 * end_start removes it.
 */
#include "host/terminal/start_memory.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include <unistd.h>

#include "host/interfaces/start_refusal.h"
#include "host/terminal/terminal_mode.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

[[noreturn]] void end_for_lack_of_memory() {
  leave_raw_mode();
  // write(2) only: there is no memory for anything more.
  const char* program = program_invocation_short_name;
  write_to_terminal(STDERR_FILENO, std::string_view(program, std::strlen(program)));
  write_to_terminal(STDERR_FILENO, ": ");
  write_to_terminal(STDERR_FILENO, kProgramTooBig);
  write_to_terminal(STDERR_FILENO, "\n");
  // Runs no destructors or atexit handlers, which might allocate and come back here.
  _exit(1);
}

}  // namespace

void fail_start_when_memory_runs_out() {
  std::set_new_handler(end_for_lack_of_memory);
}

void end_start() {
  // From here on a failed operator new throws std::bad_alloc instead of ending the program.
  std::set_new_handler(nullptr);
}

}  // namespace host
