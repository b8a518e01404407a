/*
 * Sends single bytes to printer device nodes, opening each on first use and keeping its descriptor
 * for later bytes until destruction; open and write errors come back as PrinterStatus flags.
 */
#include "host/printers/linux_printers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host {
namespace {

// Printer 0 tries /dev/usb/lp0, then /dev/lp0; the caller learns only that neither opened, not
// why.
int open_printer_device(int printer) {
  const std::string number = std::to_string(printer);
  for (const std::string& path : {"/dev/usb/lp" + number, "/dev/lp" + number}) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

LinuxPrinters::~LinuxPrinters() {
  for (const int fd : devices_) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

PrinterStatus LinuxPrinters::print_byte(int printer, uint8_t byte) {
  // A reference, so the descriptor opened below is kept; at() throws for a printer outside 0 to 2.
  int& device = devices_.at(static_cast<std::size_t>(printer));
  if (device < 0) {
    device = open_printer_device(printer);
  }
  if (device < 0) {
    return {.time_out = true};
  }
  const char out = static_cast<char>(byte);
  ssize_t count;
  do {
    count = ::write(device, &out, 1);
  } while (count < 0 && errno == EINTR);
  if (count == 1) {
    return {};
  }
  // The line-printer drivers say ENOSPC for out of paper and EIO for a printer error.
  if (count < 0 && errno == ENOSPC) {
    return {.out_of_paper = true};
  }
  if (count < 0 && errno == EIO) {
    return {.io_error = true};
  }
  return {.time_out = true};
}

}  // namespace host
