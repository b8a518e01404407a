#include "host/posix_io/posix_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix_io/errno_failures.h"

namespace host {
bool disk_full(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

namespace {

// A descriptor that does not wait (a standard stream the caller made so, whose flags are not
// ours to change) is waited for here; false with errno when poll fails.
bool waited_for(int fd, short events) {
  pollfd ready{fd, events, 0};
  int count;
  do {
    count = ::poll(&ready, 1, -1);
  } while (count < 0 && errno == EINTR);
  return count > 0;
}

}  // namespace

int open_without_waiting(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool wait_on_transfers(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

DosResult<std::size_t> read_fully(int fd, std::span<char> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (count == 0) {
      break;
    }
    if (count < 0) {
      if (errno == EINTR || (errno == EAGAIN && waited_for(fd, POLLIN))) {
        continue;
      }
      return failure_of(errno, Direction::reading);
    }
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

DosResult<std::size_t> read_some(int fd, std::span<char> buffer) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR && !(errno == EAGAIN && waited_for(fd, POLLIN))) {
      return failure_of(errno, Direction::reading);
    }
  }
}

DosResult<std::size_t> write_on(int fd, std::string_view bytes, ssize_t count) {
  std::size_t written = 0;
  for (;;) {
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count == 0 || (errno != EINTR && disk_full(errno))) {
      // A write that takes nothing more is a short write, like a full disk.
      break;
    } else if (errno != EINTR && !(errno == EAGAIN && waited_for(fd, POLLOUT))) {
      return failure_of(errno, Direction::writing);
    }
    if (written == bytes.size()) {
      break;
    }
    count = ::write(fd, bytes.data() + written, bytes.size() - written);
  }
  return written;
}

}  // namespace host
