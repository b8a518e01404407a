#pragma once

#include <cstdint>

namespace host {

/// The status the PC printer service gives after each byte.
struct PrinterStatus {
  bool out_of_paper = false;
  bool io_error = false;
  bool time_out = false;
};

/// The PC BIOS printer service.
class Printers {
 public:
  virtual ~Printers() = default;
  /// Sends `byte` to printer `printer` (0 for LPT1, 1 for LPT2, 2 for LPT3).
  virtual PrinterStatus print_byte(int printer, uint8_t byte) = 0;
};

}  // namespace host
