/*
 * Opens and closes the numbered files. An open builds its entry aside and adds it to the table as
 * the last step, once everything that can fail has succeeded. Reads and writes elsewhere find
 * their file in that table or through remembered shortcuts, which have to be dropped whenever the
 * table moves or is emptied.
 */
#include "services/files/files.h"

#include <new>
#include <optional>
#include <string>

#include "services/files/device_names.h"
#include "services/files/file_errors.h"

namespace services {
namespace {

constexpr std::size_t kMaxNameLength = 255;

std::string upper_cased(std::string_view name) {
  std::string upper(name.substr(0, kMaxNameLength));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

}  // namespace

Files::Files(ErrorChannel& errors, TextStorage& texts, Console& console, host::DosFiles& dos,
             host::Printers& printers, host::SerialPorts& serial_ports)
    : errors_(errors),
      texts_(texts),
      console_(console),
      dos_(dos),
      serial_ports_(serial_ports),
      printers_(errors, printers),
      room_(dos.gathering_room()) {}

void Files::open_file(std::string_view name, FileMode mode, int16_t number) {
  try {
    open_entry(name, mode, number);
  } catch (const RaisedError&) {
    failed_ = FileConcerned{number, FileOperation::open};
    throw;
  }
}

void Files::open_entry(std::string_view name, FileMode mode, int16_t number) {
  const std::string upper_name = upper_cased(name);
  if (upper_name.empty()) {
    errors_.raise_error(kBadFileName);
  }
  const std::optional<Device> device = device_named(upper_name);
  // Tested before the host is called, so a number already in use creates no file on the disk.
  if (find(number) != nullptr) {
    errors_.raise_error(kFileAlreadyOpen);
  }
  FileEntry entry;
  entry.number = number;
  entry.mode = mode;
  if (device) {
    entry.kind = device->kind;
    entry.unit = device->unit;
  }
  // Room in the table first, so that nothing opened below can be left without an entry.
  buffered_read_ = {};  // the table may move
  table_.reserve(table_.size() + 1);
  if (entry.kind == FileKind::disk) {
    try {
      open_disk_file(entry, upper_name);
    } catch (const std::bad_alloc&) {
      errors_.raise_error(kOutOfMemory);  // the host's lookup had no memory
    }
  } else if (entry.kind == FileKind::serial_port) {
    const std::optional<host::FileHandle> port = serial_ports_.open_port(entry.unit);
    if (!port) {
      errors_.raise_error(kDeviceIoError);
    }
    entry.handle = *port;
  }
  // Fits the capacity reserved above, so the vector does not reallocate here; the copy takes along
  // the block already read.
  table_.push_back(entry);
}

void Files::open_disk_file(FileEntry& entry, std::string_view name) {
  const host::DosResult<host::FileHandle> handle =
      entry.mode == FileMode::input ? dos_.open_for_reading(name) : dos_.create(name);
  if (handle.failed()) {
    raise(handle.failure());
  }
  entry.handle = handle.value();
  // Reading the first block now makes its failure a failed open. A port starts with an empty
  // buffer instead and is first read when a line is asked for.
  if (entry.mode == FileMode::input) {
    // The entry is not in the table yet, so close_all_files could not find this handle to close
    // it.
    try {
      read_block(entry);
    } catch (const RaisedError&) {
      static_cast<void>(dos_.close(entry.handle));  // nothing was written to lose
      throw;
    }
  }
}

std::optional<int16_t> Files::close_all_files() noexcept {
  std::optional<int16_t> lost;
  for (const FileEntry& entry : table_) {
    if (entry.kind == FileKind::disk) {
      const std::optional<host::DosFailure> failure = dos_.close(entry.handle);
      if (failure && entry.mode == FileMode::output && !lost) {
        lost = error_code_of(*failure);
        failed_ = FileConcerned{entry.number, FileOperation::write};  // bytes written were lost
      }
    } else if (entry.kind == FileKind::serial_port) {
      serial_ports_.close_port(entry.handle);
    }
  }
  table_.clear();
  // The shortcuts bypass the table: left set, a later write or read under an old number would use
  // a closed handle or a destroyed entry.
  last_disk_written_ = {};
  buffered_read_ = {};
  gathered_number_ = kNoNumber;
  return lost;
}

// Never returns; DOS error 2, for example, is raised as 53.
void Files::raise(host::DosFailure failure) {
  errors_.raise_error(error_code_of(failure));
}

}  // namespace services
