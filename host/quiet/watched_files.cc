#include "host/quiet/watched_files.h"

namespace host {

DosResult<FileHandle> WatchedFiles::open_for_reading(std::string_view name) {
  const DosResult<FileHandle> opened = files_.open_for_reading(name);
  if (!opened.failed() && !source_) {
    source_ = opened.value();
  }
  return opened;
}

DosResult<FileHandle> WatchedFiles::create(std::string_view name) {
  const DosResult<FileHandle> created = files_.create(name);
  if (!created.failed() && !result_) {
    result_ = created.value();
  }
  return created;
}

DosResult<std::size_t> WatchedFiles::read(FileHandle handle, std::span<char> buffer) {
  const DosResult<std::size_t> read = files_.read(handle, buffer);
  if (!read.failed() && handle == source_) {
    // A block is short only at the end of the file.
    watch_.read({buffer.data(), read.value()}, read.value() < buffer.size());
  }
  return read;
}

std::optional<WriteFailure> WatchedFiles::write(FileHandle handle, std::string_view bytes,
                                                RequestMark mark) {
  const std::optional<WriteFailure> failure = files_.write(handle, bytes, mark);
  if (!failure && show_writes_ && handle == result_) {
    watch_.written(bytes);
  }
  return failure;
}

}  // namespace host
