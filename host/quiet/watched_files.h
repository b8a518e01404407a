#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/file_watch.h"

namespace host {

/// The DOS file services of `files`, the bytes read from the first file opened for reading (the
/// source) shown to `watch`, and with `show_writes` each write request to the first file
/// created (the result) once it is made; without, whatever gathers the requests above tells
/// `watch` what it writes out.
class WatchedFiles final : public DosFiles {
 public:
  WatchedFiles(DosFiles& files, FileWatch& watch, bool show_writes)
      : files_(files), watch_(watch), show_writes_(show_writes) {}

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  std::optional<WriteFailure> write(FileHandle handle, std::string_view bytes,
                                    RequestMark mark) override;
  std::optional<WriteFailure> write_out(FileHandle handle) override {
    return files_.write_out(handle);
  }
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override {
    return files_.close(handle);
  }

 private:
  DosFiles& files_;
  FileWatch& watch_;
  bool show_writes_;
  std::optional<FileHandle> source_;
  std::optional<FileHandle> result_;
};

}  // namespace host
