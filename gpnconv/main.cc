#include <cstdio>
#include <new>
#include <string>

#include "gpnconv/gpn_converter.h"
#include "host/machine/linux_machine.h"
#include "services/run/run_program.h"

int main() {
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
  const bool ran = services::run_program<gpnconv::GpnConverter>(machine->devices());
  machine.reset();  // the terminal back in its own mode before anything more is said
  if (!ran) {
    std::fprintf(stderr, "gpnconv: %s\n", services::kProgramTooBig);
    return 1;
  }
  return 0;
}
