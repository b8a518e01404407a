/*
 * Implements the host interfaces with fixed answers that come at once, touching no device. The
 * classes share nothing, and only EndlessFile has state: its read position, which moves on with
 * each byte delivered. Code under test thus gets as much input as it asks for, while its output is
 * accepted or refused without being kept.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/interfaces/display.h"
#include "host/interfaces/dos_files.h"
#include "host/interfaces/keyboard.h"
#include "host/interfaces/printer.h"
#include "host/interfaces/serial_ports.h"
#include "host/interfaces/tick_timer.h"

namespace bench {

// Host stand-ins that cost nothing, so that a microbenchmark times the services alone.

class QuietDisplay : public host::Display {
 public:
  int columns() const override { return host::kWideScreenColumns; }
  host::ScreenPosition cursor_at_start() const override { return {}; }
  bool plain_colour_adapter() const override { return false; }
  void show(const host::ScreenFrame&) override {}
  void hand_back() override {}
};

// Returns at once without a key, so nothing blocks here.
class NoKeyboard : public host::Keyboard {
 public:
  std::optional<host::Key> wait_for_key() override { return std::nullopt; }
};

// The count stays at 0: a loop that polls ticks() for a change would not end, while
// wait_for_tick_after returns immediately.
class StillTimer : public host::TickTimer {
 public:
  uint32_t ticks() override { return 0; }
  void wait_for_tick_after(uint32_t) override {}
};

// Every byte is answered with a time-out, whichever printer is asked.
class NoPrinters : public host::Printers {
 public:
  host::PrinterStatus print_byte(int, uint8_t) override { return {.time_out = true}; }
};

class NoSerialPorts : public host::SerialPorts {
 public:
  std::optional<host::FileHandle> open_port(int) override { return std::nullopt; }
  host::DosResult<std::size_t> read(host::FileHandle, std::span<char>) override {
    return std::size_t{0};
  }
  host::DosResult<std::size_t> write(host::FileHandle, std::string_view bytes) override {
    return bytes.size();
  }
  void close_port(host::FileHandle) override {}
};

/// One file for reading, `contents` over and over without end; writes are taken and dropped.
class EndlessFile : public host::DosFiles {
 public:
  // `contents` must not be empty, since read takes a byte before it checks for the wrap.
  explicit EndlessFile(std::string contents) : contents_(std::move(contents)) {}

  host::DosResult<host::FileHandle> open_for_reading(std::string_view) override { return 3; }
  host::DosResult<host::FileHandle> create(std::string_view) override { return 4; }
  // Fills the whole buffer and never reports an end. With contents "abc" a buffer of 5 gets
  // "abcab", and the next read starts at "c".
  host::DosResult<std::size_t> read(host::FileHandle, std::span<char> buffer) override {
    for (char& byte : buffer) {
      byte = contents_[next_];
      next_ = next_ + 1 == contents_.size() ? 0 : next_ + 1;
    }
    return buffer.size();
  }
  host::DosResult<std::size_t> write(host::FileHandle, std::string_view bytes) override {
    return bytes.size();
  }
  void close(host::FileHandle) override {}

 private:
  std::string contents_;
  std::size_t next_ = 0;
};

}  // namespace bench
