#pragma once

#include <array>

#include "host/interfaces/printer.h"

namespace host {

/// The host printer devices, /dev/usb/lpN or else /dev/lpN, as the PC printers; a printer
/// without a device times out.
class LinuxPrinters final : public Printers {
 public:
  LinuxPrinters() = default;
  LinuxPrinters(const LinuxPrinters&) = delete;
  LinuxPrinters& operator=(const LinuxPrinters&) = delete;
  ~LinuxPrinters() override;

  PrinterStatus print_byte(int printer, uint8_t byte) override;

 private:
  /// Opened at the first byte sent, and again after a failed attempt.
  std::array<int, 3> devices_{-1, -1, -1};
};

}  // namespace host
