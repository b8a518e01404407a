#pragma once

#include <unistd.h>

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace host {

/// Opens `path` without waiting for the other end of a FIFO or a device, close-on-exec and never
/// as controlling terminal; EINTR is retried. -1 with errno when refused.
int open_without_waiting(const std::string& path, int flags, mode_t mode = 0);

/// Makes reads and writes on `fd` wait again, as a file opened without waiting needs; false
/// with errno when refused.
bool wait_on_transfers(int fd);

/// Reads until `buffer` is full or the file ends, so that a pipe's short read is not taken for
/// the end. EINTR is retried; a descriptor that does not wait is waited for with poll.
DosResult<std::size_t> read_fully(int fd, std::span<char> buffer);

/// One read of what is there, waiting for at least one byte; 0 at the end. EINTR is retried,
/// and EAGAIN waited out with poll.
DosResult<std::size_t> read_some(int fd, std::span<char> buffer);

/// Whether a write refused with `error` met a full disk or a file-size limit: a short write.
bool disk_full(int error);

/// Goes on from a first write that was partial or refused, `count` being its result; EAGAIN
/// is waited out with poll.
DosResult<std::size_t> write_on(int fd, std::string_view bytes, ssize_t count);

/// Writes on after partial writes until done or refused. A full disk (or a file-size limit)
/// gives the count written so far; any other refusal is a failure. Inline: nearly every request
/// is taken whole by its first write, which is then all it costs.
inline DosResult<std::size_t> write_all(int fd, std::string_view bytes) {
  if (bytes.empty()) {
    return std::size_t{0};
  }
  const ssize_t count = ::write(fd, bytes.data(), bytes.size());
  if (count == static_cast<ssize_t>(bytes.size())) [[likely]] {
    return bytes.size();
  }
  return write_on(fd, bytes, count);
}

}  // namespace host
