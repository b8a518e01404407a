#pragma once

#include <cstddef>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/host_devices.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/run/run_services.h"
#include "services/text/text_storage.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_printer.h"
#include "tests/support/fake_serial_ports.h"
#include "tests/support/fake_tick_timer.h"

namespace fakes {

/// Fakes of every device a run talks to but the DOS files, which each test chooses.
struct FakeDevices {
  host::HostDevices with_files(host::DosFiles& files) {
    return {display, keyboard, timer, files, printers, serial_ports};
  }

  FakeDisplay display;
  FakeKeyboard keyboard;
  FakeTickTimer timer;
  FakePrinters printers;
  FakeSerialPorts serial_ports;
};

/// The services of a run over `devices`, made as run_program makes them, for a test, fuzzer or
/// benchmark that calls them one by one.
struct TestServices {
  explicit TestServices(const host::HostDevices& devices,
                        std::size_t text_capacity = services::kTextStorageBytes)
      : texts(errors, text_capacity),
        console(errors, texts, devices.display, devices.keyboard, devices.timer),
        files(errors, texts, console, devices.files, devices.printers, devices.serial_ports) {}

  services::ErrorChannel errors;
  services::TextStorage texts;
  services::Console console;
  services::Files files;
  services::RunServices run{errors, texts, console, files};
};

}  // namespace fakes
