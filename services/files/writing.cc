#include "services/files/file_errors.h"
#include "services/files/files.h"

namespace services {

// A disk file or a port takes the bytes as one write request, and an empty text makes none; what
// was written before a failure stays. The screen and the printers write text and line ends as
// they do.
void Files::write(int16_t number, std::string_view bytes, Piece piece) {
  FileEntry& entry = entry_for(number, FileMode::output);
  if (entry.kind == FileKind::disk) [[likely]] {
    if (!bytes.empty()) {
      const std::optional<host::WriteFailure> failed =
          dos_.write(entry.handle, bytes, request_mark());
      if (failed) [[unlikely]] {
        raise_failed_request(*failed);
      }
    }
    return;
  }
  if (entry.kind == FileKind::serial_port) {
    if (!bytes.empty()) {
      take_write_result(serial_ports_.write(entry.handle, bytes), bytes.size());
    }
    return;
  }
  switch (entry.kind) {
    case FileKind::screen:
      if (piece == Piece::text) {
        console_.print_text(bytes);
      } else {
        console_.print_line_end();
      }
      return;
    case FileKind::printer:
      if (piece == Piece::text) {
        printers_.print_text(entry.unit, bytes);
      } else {
        printers_.print_line_end(entry.unit);
      }
      return;
    case FileKind::null_device:
      return;
    case FileKind::keyboard:
    case FileKind::disk:
    case FileKind::serial_port:
      break;
  }
  errors_.raise_error(kBadFileMode);
}

void Files::write_out_gathered() {
  for (FileEntry& entry : table_) {
    if (entry.mode == FileMode::output && entry.kind == FileKind::disk) {
      const std::optional<host::WriteFailure> failed = dos_.write_out(entry.handle);
      if (failed) {
        raise_failed_request(*failed);
      }
    }
  }
}

// The mark holds the statement's line and the lines read when the request was made.
host::RequestMark Files::request_mark() const {
  return static_cast<host::RequestMark>(static_cast<uint16_t>(errors_.current_line())) << 32 |
         static_cast<uint32_t>(lines_read_);
}

void Files::raise_failed_request(const host::WriteFailure& failed) {
  errors_.set_current_line(static_cast<int16_t>(failed.mark >> 32));
  lines_read_ = static_cast<int32_t>(failed.mark & 0xFFFF'FFFFu);
  raise(failed.failure);
}

void Files::take_write_result(const host::DosResult<std::size_t>& written, std::size_t size) {
  if (written.failed()) [[unlikely]] {
    raise(written.failure());
  }
  if (written.value() < size) [[unlikely]] {
    errors_.raise_error(kDiskFull);
  }
}

}  // namespace services
