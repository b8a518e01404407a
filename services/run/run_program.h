#pragma once

#include <memory>
#include <new>
#include <optional>

#include "host/interfaces/host_devices.h"
#include "host/interfaces/start_refusal.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/run/run_outcome.h"
#include "services/run/run_services.h"
#include "services/text/text_storage.h"

namespace services {

/// Makes the services over `devices` and runs `Program` on them to its end: how it ended.
/// Nothing, with nothing run, when the memory the program needs cannot be had at start.
template <class Program>
std::optional<RunOutcome> run_program(const host::HostDevices& devices) {
  struct Machine {
    explicit Machine(const host::HostDevices& d)
        : console(errors, texts, d.display, d.keyboard, d.timer),
          files(errors, texts, console, d.files, d.printers, d.serial_ports),
          program(services) {}
    ErrorChannel errors;
    TextStorage texts{errors};
    Console console;
    Files files;
    RunServices services{errors, texts, console, files};
    Program program;
  };
  std::unique_ptr<Machine> machine;
  try {
    machine = std::make_unique<Machine>(devices);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return machine->program.run();
}

/// What a program shows when run_program could not start it.
using host::kProgramTooBig;

}  // namespace services
