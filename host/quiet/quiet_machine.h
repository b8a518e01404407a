#pragma once

#include <string>
#include <string_view>

#include "host/dos_files/linux_printers.h"
#include "host/dos_files/linux_serial_ports.h"
#include "host/interfaces/host_devices.h"
#include "host/quiet/named_files.h"
#include "host/quiet/quiet_console.h"

namespace host {

/// This Linux machine for a run with no terminal: nothing is drawn, the dialogue's two names are
/// typed before the run starts, a pause takes no time, and the names the dialogue makes from
/// them (`extension` appended) open `source_path` and `result_path`. No terminal is opened.
class QuietMachine {
 public:
  QuietMachine(std::string source_path, std::string result_path, std::string_view extension);

  HostDevices devices() { return {display_, keyboard_, timer_, files_, printers_, serial_ports_}; }
  bool result_asked_for() const { return files_.result_asked_for(); }

 private:
  QuietDisplay display_;
  TypedKeyboard keyboard_;
  QuietTimer timer_;
  NamedFiles files_;
  LinuxPrinters printers_;
  LinuxSerialPorts serial_ports_;
};

}  // namespace host
