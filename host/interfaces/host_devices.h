#pragma once

#include "host/interfaces/display.h"
#include "host/interfaces/dos_files.h"
#include "host/interfaces/keyboard.h"
#include "host/interfaces/printer.h"
#include "host/interfaces/serial_ports.h"
#include "host/interfaces/tick_timer.h"

namespace host {

/// Every PC and DOS service a run stands on.
struct HostDevices {
  Display& display;
  Keyboard& keyboard;
  TickTimer& timer;
  DosFiles& files;
  Printers& printers;
  SerialPorts& serial_ports;
};

}  // namespace host
