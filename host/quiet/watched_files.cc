/*
 * Passes each file request on to the wrapped services and shows the watch what came of those that
 * succeeded. The first successful open and the first successful create fix which handles are
 * watched; read and write compare against them, and close may first read the source further on the
 * watch's behalf.
 */
#include "host/quiet/watched_files.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace host {

DosResult<FileHandle> WatchedFiles::open_for_reading(std::string_view name) {
  const DosResult<FileHandle> opened = files_.open_for_reading(name);
  if (!opened.failed() && !source_) {
    source_ = opened.value();
    // A seek by 0 moves nothing and only reports the offset. On a pipe it gives -1, source_offset_
    // stays empty, and close shows nothing more.
    if (const off_t offset = show_the_rest_ ? ::lseek(*source_, 0, SEEK_CUR) : -1; offset >= 0) {
      source_offset_ = offset;
    }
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
    if (source_offset_) {
      *source_offset_ += static_cast<off_t>(read.value());
    }
    // A block is short only at the end of the file.
    watch_.read({buffer.data(), read.value()}, read.value() < buffer.size());
  }
  return read;
}

WriteAnswer WatchedFiles::write(FileHandle handle, std::string_view bytes, RequestMark mark) {
  const WriteAnswer failure = files_.write(handle, bytes, mark);
  if (!failure && show_writes_ && handle == result_) {
    watch_.written(bytes);
  }
  return failure;
}

std::optional<DosFailure> WatchedFiles::close(FileHandle handle) {
  // Before the close below, since pread needs the descriptor still open.
  if (show_the_rest_ && handle == source_ && source_offset_) {
    show_the_rest(handle);
  }
  return files_.close(handle);
}

// Read where it stands, so that the file offset stays where the run left it.
void WatchedFiles::show_the_rest(FileHandle source) {
  std::array<char, 4096> block;
  while (watch_.wants_the_rest()) {
    const ssize_t count = ::pread(source, block.data(), block.size(), *source_offset_);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count == 0) {
      watch_.read({}, true);
    }
    if (count <= 0) {
      return;  // a failure here is no failure of the run's
    }
    *source_offset_ += count;
    // Never marked as the end, even when short: only a count of 0 tells that. With 5000 bytes
    // left, the blocks are 4096, 904, then the empty one.
    watch_.read({block.data(), static_cast<std::size_t>(count)}, false);
  }
}

}  // namespace host
