#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dos_files/linux_dos_files.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/text/text_storage.h"
#include "tests/support/child_process.h"
#include "tests/support/raised_code.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_services.h"

namespace services {

using fakes::HelperProcess;
using fakes::raised_code;
using fakes::SignalPipe;

/// The Linux file host, with a record of the calls the services make of it.
class RecordingDosFiles : public host::DosFiles {
 public:
  host::DosResult<host::FileHandle> open_for_reading(std::string_view name) override {
    return real_.open_for_reading(name);
  }
  host::DosResult<host::FileHandle> create(std::string_view name) override {
    return real_.create(name);
  }
  host::DosResult<std::size_t> read(host::FileHandle handle, std::span<char> buffer) override {
    return real_.read(handle, buffer);
  }
  host::WriteAnswer write(host::FileHandle handle, std::string_view bytes,
                          host::RequestMark mark) override {
    writes.emplace_back(bytes);
    return real_.write(handle, bytes, mark);
  }
  host::WriteAnswer write_out(host::FileHandle handle) override { return real_.write_out(handle); }
  std::optional<host::DosFailure> close(host::FileHandle handle) override {
    closed.push_back(handle);
    return real_.close(handle);
  }

  std::vector<std::string> writes;
  std::vector<host::FileHandle> closed;

 private:
  host::LinuxDosFiles real_;
};

/// Files over the Linux file host in a fresh temporary directory, which is the working
/// directory while the test runs; the console and the other devices are fakes.
class FilesTest : public ::testing::Test, protected fakes::TempDirectory {
 protected:
  ~FilesTest() override { files.close_all_files(); }

  /// The descriptors this process has open.
  static int open_descriptors();
  /// Runs `body` in a child process and gives its exit status (-1 when it did not exit).
  template <class Body>
  static int exit_status_of_child(Body&& body) {
    return HelperProcess(std::forward<Body>(body)).wait();
  }

  fakes::FakeDevices devices;
  RecordingDosFiles dos;
  fakes::TestServices assembly{devices.with_files(dos)};
  ErrorChannel& errors = assembly.errors;
  TextStorage& texts = assembly.texts;
  Console& console = assembly.console;
  Files& files = assembly.files;
  fakes::FakeDisplay& display = devices.display;
  fakes::FakeKeyboard& keyboard = devices.keyboard;
  fakes::FakePrinters& printers = devices.printers;
  fakes::FakeSerialPorts& serial_ports = devices.serial_ports;
};

}  // namespace services
