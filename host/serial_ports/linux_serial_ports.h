#pragma once

#include <termios.h>

#include <map>

#include "host/interfaces/serial_ports.h"

namespace host {

/// /dev/ttyS0 and /dev/ttyS1 as COM1 and COM2: raw bytes at the speed the port is set to; the
/// port's own mode comes back when it is closed.
class LinuxSerialPorts final : public SerialPorts {
 public:
  std::optional<FileHandle> open_port(int port) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
  void close_port(FileHandle handle) override;

 private:
  std::map<FileHandle, termios> saved_modes_;
};

}  // namespace host
