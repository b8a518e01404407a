#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/interfaces/printer.h"
#include "services/error/error_channel.h"

namespace services {

/// Text and line ends for the PC printers, in lines of at most 80 characters; each printer keeps
/// its own column. A byte the printer refuses raises 27, 57 or 24 by its status.
class PrinterOutput {
 public:
  PrinterOutput(ErrorChannel& errors, host::Printers& printers)
      : errors_(errors), printers_(printers) {}

  /// A line end first when the text would carry the line past column 80, and one after every
  /// character that fills the line.
  void print_text(int printer, std::string_view text);
  void print_line_end(int printer);

 private:
  void send(int printer, char byte);

  ErrorChannel& errors_;
  host::Printers& printers_;
  std::array<std::size_t, 3> columns_{};
};

}  // namespace services
