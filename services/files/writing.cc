#include "services/files/file_errors.h"
#include "services/files/files.h"

namespace services {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void Files::write_text(int16_t number, std::string_view text) {
  FileEntry& entry = entry_for(number, FileMode::output);
  switch (entry.kind) {
    case FileKind::disk:
    case FileKind::serial_port:
      write_bytes(entry, text);
      return;
    case FileKind::screen:
      console_.print_text(text);
      return;
    case FileKind::null_device:
      return;
    case FileKind::printer:
      printers_.print_text(entry.unit, text);
      return;
    case FileKind::keyboard:
      break;
  }
  errors_.raise_error(kBadFileMode);
}

void Files::write_line_end(int16_t number) {
  FileEntry& entry = entry_for(number, FileMode::output);
  switch (entry.kind) {
    case FileKind::disk:
    case FileKind::serial_port:
      write_bytes(entry, kLineEnd);
      return;
    case FileKind::screen:
      console_.print_line_end();
      return;
    case FileKind::null_device:
      return;
    case FileKind::printer:
      printers_.print_line_end(entry.unit);
      return;
    case FileKind::keyboard:
      break;
  }
  errors_.raise_error(kBadFileMode);
}

// One write request; an empty text makes none. What was written before a failure stays.
void Files::write_bytes(FileEntry& entry, std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  const host::DosResult<std::size_t> written = entry.kind == FileKind::disk
                                                   ? dos_.write(entry.handle, bytes)
                                                   : serial_ports_.write(entry.handle, bytes);
  if (written.failed()) {
    raise(written.failure());
  }
  if (written.value() < bytes.size()) {
    errors_.raise_error(kDiskFull);
  }
}

}  // namespace services
