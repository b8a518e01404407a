/*
 * Sends text to the printers byte by byte and counts each printer's column to break its lines.
 */
#include "services/files/printer_output.h"

#include "services/files/file_errors.h"

namespace services {
namespace {

constexpr std::size_t kPrinterLineLength = 80;

}  // namespace

void PrinterOutput::print_text(int printer, std::string_view text) {
  std::size_t& column = columns_.at(static_cast<std::size_t>(printer));
  // At column 70 a 15-byte text starts a new line. A 100-byte text at column 0 also gets a line
  // end first, breaks after its 80th byte and leaves the column at 20.
  if (column + text.size() > kPrinterLineLength) {
    print_line_end(printer);
  }
  for (const char byte : text) {
    send(printer, byte);
    if (++column == kPrinterLineLength) {
      print_line_end(printer);
    }
  }
}

void PrinterOutput::print_line_end(int printer) {
  send(printer, '\r');
  send(printer, '\n');
  // Reached only when both bytes were accepted; an error leaves the column as it was.
  columns_.at(static_cast<std::size_t>(printer)) = 0;
}

void PrinterOutput::send(int printer, char byte) {
  const host::PrinterStatus status = printers_.print_byte(printer, static_cast<uint8_t>(byte));
  if (status.out_of_paper) {
    errors_.raise_error(kPrinterOutOfPaper);
  }
  if (status.io_error) {
    errors_.raise_error(kDeviceIoError);
  }
  if (status.time_out) {
    errors_.raise_error(kPrinterTimeOut);
  }
}

}  // namespace services
