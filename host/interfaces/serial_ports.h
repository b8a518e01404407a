#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace host {

/// The PC serial ports.
class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  /// Opens port `port` (0 for COM1, 1 for COM2) for reading and writing; nothing when it cannot.
  virtual std::optional<FileHandle> open_port(int port) = 0;
  /// Waits for the port's next bytes, at least one; 0 when the line has gone.
  virtual DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) = 0;
  /// As DosFiles::write.
  virtual DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) = 0;
  virtual void close_port(FileHandle handle) = 0;
};

}  // namespace host
