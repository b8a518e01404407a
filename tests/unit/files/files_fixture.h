#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_files/linux_dos_files.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/text/text_storage.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_printer.h"
#include "tests/support/fake_serial_ports.h"
#include "tests/support/fake_tick_timer.h"
#include "tests/support/raised_code.h"

namespace services {

using fakes::raised_code;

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
  host::DosResult<std::size_t> write(host::FileHandle handle, std::string_view bytes) override {
    writes.emplace_back(bytes);
    return real_.write(handle, bytes);
  }
  void close(host::FileHandle handle) override {
    closed.push_back(handle);
    real_.close(handle);
  }

  std::vector<std::string> writes;
  std::vector<host::FileHandle> closed;

 private:
  host::LinuxDosFiles real_;
};

/// Files over the Linux file host in a fresh temporary directory, which is the working
/// directory while the test runs; the console and the other devices are fakes.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest();
  ~FilesTest() override;

  static void write_file(const std::string& path, std::string_view bytes);
  static std::string contents_of(const std::string& path);
  static bool exists(const std::string& path);
  /// The descriptors this process has open.
  static int open_descriptors();
  /// Runs `body` in a child process and gives its exit status (-1 when it did not exit).
  template <class Body>
  static int exit_status_of_child(Body&& body);

  ErrorChannel errors;
  TextStorage texts{errors};
  fakes::FakeDisplay display;
  fakes::FakeKeyboard keyboard;
  fakes::FakeTickTimer timer;
  Console console{errors, texts, display, keyboard, timer};
  RecordingDosFiles dos;
  fakes::FakePrinters printers;
  fakes::FakeSerialPorts serial_ports;
  Files files{errors, texts, console, dos, printers, serial_ports};

 private:
  static int wait_for_child(int pid);
  static int fork_child();

  std::string directory_;
  std::string previous_directory_;
};

template <class Body>
int FilesTest::exit_status_of_child(Body&& body) {
  const int pid = fork_child();
  if (pid == 0) {
    fflush(nullptr);
    _Exit(body());
  }
  return wait_for_child(pid);
}

}  // namespace services
