#include "host/dos_files/fifo_waits.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <thread>

#include "host/posix_io/errno_failures.h"
#include "host/posix_io/posix_io.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

/// How often a missing other end is looked for again: a writer that opens and sends nothing
/// wakes no poll, and a reader that comes wakes no open.
constexpr std::chrono::milliseconds kLookAgain{50};

/// How many symbolic links a name may go through, as the kernel allows.
constexpr int kMostLinks = 40;

bool is_fifo(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

/// Where the symbolic link `path` points, a relative target taken from the link's directory;
/// nothing when `path` is no link.
std::optional<std::string> link_target(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0) {
    return std::nullopt;
  }
  target.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (target.starts_with('/') || slash == std::string::npos) {
    return target;
  }
  return path.substr(0, slash + 1) + target;
}

}  // namespace

int open_for_writing(const std::string& path, bool& made) {
  made = false;
  const Clock::time_point deadline = Clock::now() + kFifoPatience;
  std::string name = path;
  int links = 0;
  for (;;) {
    const int fd = open_without_waiting(name, O_WRONLY);
    if (fd >= 0) {
      return fd;
    }
    if (errno == ENOENT) {
      // Made by this open or not at all: a name that appears meanwhile is opened again as
      // the existing file it is, and a link to no file is followed to the file it names.
      const int new_fd = open_without_waiting(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (new_fd < 0 && errno == EISDIR) {
        // A name ending in "/" is a directory, and it is missing: no directory to refuse.
        errno = ENOENT;
        return -1;
      }
      if (new_fd >= 0 || errno != EEXIST) {
        made = new_fd >= 0;
        return new_fd;
      }
      if (const std::optional<std::string> target = link_target(name)) {
        if (++links > kMostLinks) {
          errno = ELOOP;
          return -1;
        }
        name = *target;
      } else if (Clock::now() >= deadline) {
        return -1;  // a name that comes and goes all the time
      }
      continue;
    }
    // ENXIO: a FIFO that nobody reads (or a device that is not there).
    const int error = errno;
    if (error != ENXIO || !is_fifo(name) || Clock::now() >= deadline) {
      errno = error;
      return -1;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(kLookAgain, deadline - Clock::now()));
  }
}

DosResult<std::optional<char>> wait_for_writer(int fd) {
  const Clock::time_point deadline = Clock::now() + kFifoPatience;
  bool writer_has_been = false;
  for (;;) {
    // Without a writer a read gives 0 at once; with one that has sent nothing yet, EAGAIN.
    char byte;
    const ssize_t count = ::read(fd, &byte, 1);
    if (count == 1) {
      return std::optional<char>(byte);
    }
    if (count < 0 && errno == EAGAIN) {
      return std::optional<char>();
    }
    if (count < 0 && errno != EINTR) {
      return failure_of(errno, Direction::reading);
    }
    if (count == 0 && writer_has_been) {
      return std::optional<char>();  // opened and closed with nothing sent: an empty file
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return kDriveNotReady;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::min<Clock::duration>(kLookAgain, deadline - now));
    pollfd readable{fd, POLLIN, 0};
    // The hang-up of a writer that came and went since the open.
    if (::poll(&readable, 1, static_cast<int>(wait.count()) + 1) > 0 &&
        (readable.revents & POLLHUP) != 0) {
      writer_has_been = true;
    }
  }
}

}  // namespace host
