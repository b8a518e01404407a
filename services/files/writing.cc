/*
 * Handles the writes that the inline shortcut for the last disk file does not take, choosing by
 * the kind of the entry. A disk write also sets up that shortcut for the requests after it. A
 * failure the host reports for an earlier request is raised with the state saved in that request's
 * mark.
 */
#include "services/files/file_errors.h"
#include "services/files/files.h"

namespace services {

void Files::write(int16_t number, std::string_view bytes, Piece piece) {
  try {
    write_entry(number, bytes, piece);
  } catch (const RaisedError&) {
    failed_ = FileConcerned{number, FileOperation::write};
    throw;
  }
}

// A disk file or a port takes the bytes as one write request, and an empty text makes none; what
// was written before a failure stays. The screen and the printers write text and line ends as
// they do.
void Files::write_entry(int16_t number, std::string_view bytes, Piece piece) {
  FileEntry& entry = entry_for(number, FileMode::output);
  if (entry.kind == FileKind::disk) {
    last_disk_written_ = {number, entry.handle};
    // Set only when the room belongs to this handle; otherwise later text would be taken into the
    // room of another file.
    gathered_number_ = room_ != nullptr && entry.handle == room_->handle() ? number : kNoNumber;
    write_to_disk(number, entry.handle, bytes);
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
    // Only a keyboard opened for output gets here, since disk files and ports have returned above.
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
      const host::WriteAnswer failed = dos_.write_out(entry.handle);
      if (failed) {
        raise_failed_request(entry.number, *failed);
      }
    }
  }
}

void Files::raise_failed_request(int16_t number, host::WriteFailure failed) {
  errors_.set_current_line(static_cast<int16_t>(failed.mark >> 48));
  read_mark_ = failed.mark & 0xFFFF'FFFF'FFFFu;
  // Noted here because requests made through the shortcut or write_out_gathered do not pass the
  // catch in write.
  failed_ = FileConcerned{number, FileOperation::write};
  raise(failed.failure);
}

void Files::take_write_result(const host::DosResult<std::size_t>& written, std::size_t size) {
  if (written.failed()) [[unlikely]] {
    raise(written.failure());
  }
  if (written.value() < size) [[unlikely]] {
    errors_.raise_error(kDiskFullError);
  }
}

}  // namespace services
