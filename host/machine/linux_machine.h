#pragma once

#include <memory>
#include <string>

#include "host/dos_files/linux_dos_files.h"
#include "host/interfaces/host_devices.h"
#include "host/printers/linux_printers.h"
#include "host/serial_ports/linux_serial_ports.h"
#include "host/terminal/terminal.h"
#include "host/timer/monotonic_tick_timer.h"

namespace host {

/// This Linux machine as the PC a program runs on: its terminal, clock and file system.
class LinuxMachine {
 public:
  explicit LinuxMachine(std::unique_ptr<Terminal> terminal) : terminal_(std::move(terminal)) {}
  LinuxMachine(const LinuxMachine&) = delete;
  LinuxMachine& operator=(const LinuxMachine&) = delete;

  HostDevices devices() {
    return {*terminal_, *terminal_, timer_, files_, printers_, serial_ports_};
  }

 private:
  std::unique_ptr<Terminal> terminal_;
  MonotonicTickTimer timer_{[this] { terminal_->repaint_if_asked(); }};
  LinuxDosFiles files_;
  LinuxPrinters printers_;
  LinuxSerialPorts serial_ports_;
};

/// The machine, or nothing with a one-line English `failure` when the terminal is refused (see
/// `open_terminal`, which also says what memory that cannot be had does to the start).
std::unique_ptr<LinuxMachine> open_linux_machine(std::string& failure);

}  // namespace host
