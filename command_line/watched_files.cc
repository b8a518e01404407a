/*
 * Forwards DOS file calls to the wrapped service and shows the findings what passed through. The
 * first successful open and the first successful create fix the two handles that read and write
 * later compare against. When nothing is to be written, create hands out kNoFile, and write,
 * write_out and close then report success for it without calling the service.
 */
#include "command_line/watched_files.h"

namespace command_line {

host::DosResult<host::FileHandle> WatchedFiles::open_for_reading(std::string_view name) {
  const host::DosResult<host::FileHandle> opened = files_.open_for_reading(name);
  if (!opened.failed() && !source_) {
    source_ = opened.value();
  }
  return opened;
}

host::DosResult<host::FileHandle> WatchedFiles::create(std::string_view name) {
  if (write_nothing_) {
    result_ = kNoFile;
    return kNoFile;
  }
  const host::DosResult<host::FileHandle> created = files_.create(name);
  if (!created.failed() && !result_) {
    result_ = created.value();
  }
  return created;
}

host::DosResult<std::size_t> WatchedFiles::read(host::FileHandle handle, std::span<char> buffer) {
  const host::DosResult<std::size_t> read = files_.read(handle, buffer);
  // Before an open succeeds source_ is empty and equals no handle, so nothing is shown.
  if (!read.failed() && handle == source_) {
    watch([&] {
      findings_.read({buffer.data(), read.value()});
      // With a 512-byte buffer, a 1024-byte source ends at the third read, which returns 0.
      if (read.value() < buffer.size()) {
        findings_.read_to_the_end();  // a block is short only at the end of the file
      }
    });
  }
  return read;
}

std::optional<host::WriteFailure> WatchedFiles::write(host::FileHandle handle,
                                                      std::string_view bytes,
                                                      host::RequestMark mark) {
  if (handle == kNoFile) {
    watch([&] { findings_.written(bytes); });
    return std::nullopt;
  }
  const std::optional<host::WriteFailure> failure = files_.write(handle, bytes, mark);
  // Shown only after success, so the findings never count a request that failed.
  if (!failure && handle == result_) {
    watch([&] { findings_.written(bytes); });
  }
  return failure;
}

std::optional<host::WriteFailure> WatchedFiles::write_out(host::FileHandle handle) {
  if (handle == kNoFile) {
    return std::nullopt;
  }
  return files_.write_out(handle);
}

std::optional<host::DosFailure> WatchedFiles::close(host::FileHandle handle) {
  if (handle == kNoFile) {
    return std::nullopt;
  }
  return files_.close(handle);
}

}  // namespace command_line
