/*
 * Opens the terminal first, so that a refusal returns null before any machine is built.
 */
#include "host/machine/linux_machine.h"

namespace host {

std::unique_ptr<LinuxMachine> open_linux_machine(std::string& failure) {
  std::unique_ptr<Terminal> terminal = open_terminal(failure);
  if (!terminal) {
    return nullptr;
  }
  return std::make_unique<LinuxMachine>(std::move(terminal));
}

}  // namespace host
