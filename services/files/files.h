#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/gathering_room.h"
#include "host/interfaces/printer.h"
#include "host/interfaces/serial_ports.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/file_entry.h"
#include "services/files/file_errors.h"
#include "services/files/file_operation.h"
#include "services/files/printer_output.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

/// The numbered text files of a run, disk files and devices, in the order of opening.
class Files {
 public:
  /// The keyboard and screen devices go through `console`.
  Files(ErrorChannel& errors, TextStorage& texts, Console& console, host::DosFiles& dos,
        host::Printers& printers, host::SerialPorts& serial_ports);
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files() { close_all_files(); }

  /// Opens the disk file or device `name` names (its first 255 bytes, a to z upper-cased) under
  /// `number`, behind the files already open. A failure leaves nothing open.
  void open_file(std::string_view name, FileMode mode, int16_t number);
  /// The next line, without its line end; 62 at the end of the file.
  Text read_line(int16_t number);
  /// `line := read_line(number)` in the room `line` already has; on a failure `line` stays.
  void read_line(int16_t number, Text& line);
  /// One write request each; 61 when fewer bytes were written. A host that gathers requests
  /// may find the failure of an earlier one: it is raised as that request's own, at the line
  /// that made it and with the lines read then.
  void write_text(int16_t number, std::string_view text) {
    if (!write_to_last_disk_file(number, text)) {
      write(number, text, Piece::text);
    }
  }
  void write_line_end(int16_t number) {
    if (!write_to_last_disk_file(number, kLineEnd)) {
      write(number, kLineEnd, Piece::line_end);
    }
  }
  /// Has the host write out the requests it gathered for every disk file open for output; a
  /// failure is raised as that of the request whose bytes did not fit, as write_text raises it.
  void write_out_gathered();
  /// In the order of opening, each once; afterwards nothing is open. The code of the first file
  /// written to whose close reported written bytes lost (61 for a full disk, 72 for a write
  /// fault), else nothing: the other failures of closing are ignored. Such a file is taken as
  /// the failed operation, a write of it.
  std::optional<int16_t> close_all_files() noexcept;
  /// The last line read from any file, if one was; closing keeps it. A failed write request
  /// raised later sets it back to the line last read when the request was made.
  std::optional<LineRead> last_line_read() const {
    const auto number = static_cast<int16_t>(read_mark_ >> 32);
    return number == 0 ? std::nullopt
                       : std::optional<LineRead>(
                             LineRead{number, static_cast<int32_t>(read_mark_ & 0xFFFF'FFFFu)});
  }
  /// The operation the last raised error came from, if a file operation raised it; taking it
  /// forgets it, so that a later error of another statement is not taken for one.
  std::optional<FileConcerned> take_failed_operation() { return std::exchange(failed_, {}); }

 private:
  /// The entry open under `number`, or none.
  FileEntry* find(int16_t number) {
    for (FileEntry& entry : table_) {
      if (entry.number == number) {
        return &entry;
      }
    }
    return nullptr;
  }
  /// The entry open under `number` in `mode`, else 54.
  FileEntry& entry_for(int16_t number, FileMode mode) {
    FileEntry* entry = find(number);
    if (entry == nullptr || entry->mode != mode) {
      errors_.raise_error(kBadFileMode);
    }
    return *entry;
  }
  void open_entry(std::string_view name, FileMode mode, int16_t number);
  void open_disk_file(FileEntry& entry, std::string_view name);
  void read_entry_line(int16_t number, Text& line);
  [[noreturn]] void raise(host::DosFailure failure);

  [[gnu::always_inline]] inline void read_buffered_line(FileEntry& entry, Text& into);
  /// Out of line, so that a line the block holds whole is read with no frame to speak of.
  /// `ordinary`: how many bytes from the next are known to end no line.
  [[gnu::noinline]] void read_line_in_pieces(FileEntry& entry, Text& into, std::size_t ordinary);
  /// The line read counted, and the read mark set to it.
  void count_line_read(int16_t number, FileEntry& entry) {
    read_mark_ = static_cast<host::RequestMark>(static_cast<uint16_t>(number)) << 32 |
                 static_cast<uint32_t>(++entry.lines_read);
  }
  void read_typed_line(FileEntry& entry, Text& into);
  char next_byte(FileEntry& entry);
  void skip_line_feeds(FileEntry& entry);
  void read_block(FileEntry& entry);

  static constexpr std::string_view kLineEnd = "\r\n";
  /// What a write request carries: the devices that are no files end a line their own way.
  enum class Piece { text, line_end };
  void write(int16_t number, std::string_view bytes, Piece piece);
  /// The write request when `number` is the disk file written last, which needs no look in the
  /// table; false, with nothing done, for any other file. Inline, as most requests are these,
  /// and most of them go straight into the room of the file the host gathers.
  bool write_to_last_disk_file(int16_t number, std::string_view bytes) {
    if (number == gathered_number_ && room_->take(bytes, request_mark())) [[likely]] {
      return true;
    }
    if (number != last_disk_written_.number) [[unlikely]] {
      return false;
    }
    write_to_disk(number, last_disk_written_.handle, bytes);
    return true;
  }
  /// One write request of disk file `number`; its failure raised as that of its own request.
  void write_to_disk(int16_t number, host::FileHandle handle, std::string_view bytes) {
    if (!bytes.empty()) {
      const host::WriteAnswer failed = dos_.write(handle, bytes, request_mark());
      if (failed) [[unlikely]] {
        raise_failed_request(number, *failed);
      }
    }
  }
  /// Where a disk write request is made, for its failure found later: the statement's line,
  /// and the file and line last read, when the request was made.
  host::RequestMark request_mark() const {
    return static_cast<host::RequestMark>(static_cast<uint16_t>(errors_.current_line())) << 48 |
           read_mark_;
  }
  /// Raises `failed`, a write of file `number`, at the line and with the line last read of the
  /// request it names.
  [[noreturn]] void raise_failed_request(int16_t number, host::WriteFailure failed);
  void write_entry(int16_t number, std::string_view bytes, Piece piece);
  /// A failed request raises its failure, a short one 61.
  void take_write_result(const host::DosResult<std::size_t>& written, std::size_t size);

  ErrorChannel& errors_;
  TextStorage& texts_;
  Console& console_;
  host::DosFiles& dos_;
  host::SerialPorts& serial_ports_;
  PrinterOutput printers_;
  std::vector<FileEntry> table_;
  /// No file's number: nothing written yet, or no file gathered.
  static constexpr int32_t kNoNumber = INT32_MIN;
  /// The disk file written last, so that its next request needs no look in the table.
  struct DiskOutput {
    int32_t number = kNoNumber;
    host::FileHandle handle = -1;
  };
  DiskOutput last_disk_written_;
  /// The disk file or port read last, so that its next line needs no look in the table.
  struct BufferedInput {
    int32_t number = kNoNumber;
    FileEntry* entry = nullptr;
  };
  BufferedInput buffered_read_;
  /// Where the host gathers the requests of one file, if it does.
  host::GatheringRoom* const room_;
  /// The disk file written last when its requests are gathered in `room_`; else no number.
  int32_t gathered_number_ = kNoNumber;
  /// The file and line last read, as a request's mark holds them below the statement's line;
  /// 0 when no line was read.
  host::RequestMark read_mark_ = 0;
  std::optional<FileConcerned> failed_;
};

}  // namespace services
