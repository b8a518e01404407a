/*
 * Opens serial devices in raw mode and puts their earlier settings back on closing. open_port
 * keeps those settings by descriptor in saved_modes_, where close_port finds them.
 */
#include "host/serial_ports/linux_serial_ports.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "host/posix_io/posix_io.h"

namespace host {

std::optional<FileHandle> LinuxSerialPorts::open_port(int port) {
  const std::string path = "/dev/ttyS" + std::to_string(port);
  // O_NOCTTY keeps the port from becoming the controlling terminal of the process.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return std::nullopt;
  }
  termios saved;
  if (::tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  termios raw = saved;
  ::cfmakeraw(&raw);
  // With these two a read waits, without a time limit, until at least one byte has come.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // Stored only once raw mode is set, so a failed open leaves no entry behind.
  saved_modes_[fd] = saved;
  return fd;
}

DosResult<std::size_t> LinuxSerialPorts::read(FileHandle handle, std::span<char> buffer) {
  return read_some(handle, buffer);
}

DosResult<std::size_t> LinuxSerialPorts::write(FileHandle handle, std::string_view bytes) {
  return write_all(handle, bytes);
}

void LinuxSerialPorts::close_port(FileHandle handle) {
  if (const auto saved = saved_modes_.find(handle); saved != saved_modes_.end()) {
    ::tcsetattr(handle, TCSANOW, &saved->second);
    saved_modes_.erase(saved);
  }
  ::close(handle);
}

}  // namespace host
