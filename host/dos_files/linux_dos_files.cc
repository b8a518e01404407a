#include "host/dos_files/linux_dos_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/dos_files/dos_names.h"
#include "host/dos_files/errno_failures.h"
#include "host/dos_files/posix_io.h"

namespace host {
namespace {

int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

DosFailure close_with_failure(int fd, DosFailure failure) {
  ::close(fd);
  return failure;
}

}  // namespace

LinuxDosFiles::LinuxDosFiles() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);  // a file-size limit is a short write: disk full
  ::sigaction(SIGPIPE, &ignore, nullptr);  // a reader that leaves is a write error
}

DosResult<FileHandle> LinuxDosFiles::open_for_reading(std::string_view name) {
  return open_found_for_reading(host_path_of(name, Direction::reading));
}

DosResult<FileHandle> LinuxDosFiles::open_path_for_reading(std::string_view path) {
  return open_found_for_reading(looked_up_path(path, Direction::reading));
}

DosResult<FileHandle> LinuxDosFiles::open_found_for_reading(const DosResult<std::string>& path) {
  if (path.failed()) {
    return path.failure();
  }
  const int fd = open_retrying(path.value(), O_RDONLY);
  if (fd < 0) {
    return failure_of(errno, Direction::reading);
  }
  return adopt_for_reading(fd);
}

DosResult<FileHandle> LinuxDosFiles::open_standard_input() {
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    return failure_of(errno, Direction::reading);
  }
  return adopt_for_reading(fd);
}

DosResult<FileHandle> LinuxDosFiles::adopt_for_reading(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::reading));
  }
  if (S_ISDIR(status.st_mode)) {
    return close_with_failure(fd, kAccessDenied);
  }
  reading_.push_back(fd);
  return fd;
}

DosResult<FileHandle> LinuxDosFiles::create(std::string_view name) {
  return create_found(host_path_of(name, Direction::writing));
}

DosResult<FileHandle> LinuxDosFiles::create_path(std::string_view path) {
  return create_found(looked_up_path(path, Direction::writing));
}

DosResult<FileHandle> LinuxDosFiles::open_standard_output() {
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    return failure_of(errno, Direction::writing);
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  // Written into while it is read, the source would be overwritten or never end; a device such
  // as the terminal or /dev/null on both sides harms nothing.
  if (!S_ISCHR(status.st_mode) && open_for_reading_here(status.st_dev, status.st_ino)) {
    return close_with_failure(fd, kAccessDenied);
  }
  return fd;
}

DosResult<FileHandle> LinuxDosFiles::create_found(const DosResult<std::string>& path) {
  if (path.failed()) {
    return path.failure();
  }
  // Opened without truncating, so that the source can be recognised first, however it is
  // spelled or linked.
  const int fd = open_retrying(path.value(), O_WRONLY | O_CREAT, 0666);
  if (fd < 0) {
    return failure_of(errno, Direction::writing);
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  if (open_for_reading_here(status.st_dev, status.st_ino)) {
    return close_with_failure(fd, kAccessDenied);
  }
  if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  return fd;
}

DosResult<std::size_t> LinuxDosFiles::read(FileHandle handle, std::span<char> buffer) {
  return read_fully(handle, buffer);
}

DosResult<std::size_t> LinuxDosFiles::write(FileHandle handle, std::string_view bytes) {
  return write_all(handle, bytes);
}

void LinuxDosFiles::close(FileHandle handle) {
  std::erase(reading_, handle);
  ::close(handle);
}

bool LinuxDosFiles::open_for_reading_here(dev_t device, ino_t inode) const {
  return std::any_of(reading_.begin(), reading_.end(), [&](FileHandle fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_dev == device && status.st_ino == inode;
  });
}

}  // namespace host
