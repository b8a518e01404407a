#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/file_watch.h"

namespace host {

/// The DOS file services of `files`, the bytes read from the first file opened for reading (the
/// source) shown to `watch`, and with `show_writes` each write request to the first file
/// created (the result) once it is made; without, whatever gathers the requests above tells
/// `watch` what it writes out. With `show_the_rest`, a source on disk is shown the bytes behind
/// those read when it is closed, as far as `watch` wants them, without moving its file offset.
class WatchedFiles final : public DosFiles {
 public:
  WatchedFiles(DosFiles& files, FileWatch& watch, bool show_writes, bool show_the_rest)
      : files_(files), watch_(watch), show_writes_(show_writes), show_the_rest_(show_the_rest) {}

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) override;
  WriteAnswer write_out(FileHandle handle) override { return files_.write_out(handle); }
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override;

 private:
  void show_the_rest(FileHandle source);

  DosFiles& files_;
  FileWatch& watch_;
  bool show_writes_;
  bool show_the_rest_;
  std::optional<FileHandle> source_;
  /// Where the source's next byte stands in its file; none where it cannot be told (a pipe).
  std::optional<off_t> source_offset_;
  std::optional<FileHandle> result_;
};

}  // namespace host
