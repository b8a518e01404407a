#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/interfaces/printer.h"

namespace fakes {

/// Three printers that take every byte, until given a failing status to report instead.
class FakePrinters : public host::Printers {
 public:
  host::PrinterStatus print_byte(int printer, uint8_t byte) override {
    if (status_.out_of_paper || status_.io_error || status_.time_out) {
      return status_;
    }
    printed_.at(static_cast<std::size_t>(printer)).push_back(static_cast<char>(byte));
    return {};
  }

  void set_status(host::PrinterStatus status) { status_ = status; }
  /// What printer `printer` (0 for LPT1) has printed.
  const std::string& printed(int printer) const {
    return printed_.at(static_cast<std::size_t>(printer));
  }

 private:
  host::PrinterStatus status_;
  std::array<std::string, 3> printed_;
};

}  // namespace fakes
