#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace host {

/// The DOS file services of `files`, with the first source that is a regular file read ahead
/// in blocks of 64 KiB: every read of it gives the same bytes, the same end and the same
/// failure, at the same place, as reading it alone would (a failure fails the read that asks for
/// the byte it stopped at). Closing it sets the file offset back behind the bytes given, for a
/// shell that reads on from a shared standard input. Handles are descriptors.
class ReadAhead final : public DosFiles {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit ReadAhead(DosFiles& files)
      : files_(files), block_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override { return files_.create(name); }
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) override {
    return files_.write(handle, bytes, mark);
  }
  WriteAnswer write_out(FileHandle handle) override { return files_.write_out(handle); }
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override;

 private:
  void fill();

  DosFiles& files_;
  std::unique_ptr<char[]> block_;
  FileHandle source_ = -1;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool at_end_ = false;
  std::optional<DosFailure> failure_;
  /// Where the file offset would be had each read been made alone.
  off_t given_up_to_ = 0;
};

}  // namespace host
