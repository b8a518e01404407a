#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/interfaces/host_devices.h"
#include "services/run/run_program.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/memory_dos_files.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_printer.h"
#include "tests/support/fake_serial_ports.h"
#include "tests/support/fake_tick_timer.h"

namespace fuzzing {

/// A whole run of `Program` in-process: "src" and "out" typed, the source `SRC<extension>`
/// holding the input's bytes, the files in memory. What the run left is checked here; the
/// fuzzer itself watches for crashes, leaks and hangs.
template <class Program>
void run_whole_program(const uint8_t* data, std::size_t size, const std::string& extension) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  fakes::FakeDisplay display;
  fakes::FakeKeyboard keyboard;
  fakes::FakeTickTimer timer;
  MemoryDosFiles files;
  fakes::FakePrinters printers;
  fakes::FakeSerialPorts serial_ports;
  files.put("SRC" + extension, source);
  keyboard.type("src\rout\r");

  const auto ran = services::run_program<Program>(
      host::HostDevices{display, keyboard, timer, files, printers, serial_ports});
  check(ran.has_value(), "the run starts");
  check(display.handed_back(), "every ending goes through the end of the run");
  check(keyboard.keys_left() == 0, "the dialogue takes both names");
  check(*files.contents("SRC" + extension) == source, "the source is unchanged");
  const std::string* result = files.contents("OUT" + extension);
  check(result != nullptr, "the result is made once the source is open");
  check(timer.waits() == 0 || timer.waits() == 36, "a pause is two seconds or none");
}

}  // namespace fuzzing
