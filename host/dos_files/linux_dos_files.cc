#include "host/dos_files/linux_dos_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "host/dos_files/dos_names.h"
#include "host/dos_files/fifo_waits.h"
#include "host/dos_files/same_file.h"
#include "host/posix_io/errno_failures.h"
#include "host/posix_io/posix_io.h"

namespace host {
namespace {

DosFailure close_with_failure(int fd, DosFailure failure) {
  ::close(fd);
  return failure;
}

// The screen and the keyboard are SCRN: and KYBD:; a terminal behind a file name would get the
// file's bytes raw, escape sequences and all.
bool is_terminal(int fd, const struct stat& status) {
  return S_ISCHR(status.st_mode) && ::isatty(fd) == 1;
}

// The DOS read-only attribute.
bool read_only(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool is_fifo(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// What an errno of an open or a lookup tells beyond its DOS failure.
FailureCause cause_of(int error) {
  switch (error) {
    case EISDIR:
      return FailureCause::directory;
    case EACCES:
    case EPERM:
      return FailureCause::no_permission;
    case ELOOP:
      return FailureCause::link_loop;
    case ENAMETOOLONG:
      return FailureCause::name_too_long;
    case ENOTDIR:
      return FailureCause::not_a_directory;
    default:
      return FailureCause::unknown;
  }
}

// Whether another run holds a lock on the file that `operation` conflicts with. A file system
// that keeps no locks is used without them.
bool locked_elsewhere(int fd, int operation) {
  int done;
  do {
    done = ::flock(fd, operation | LOCK_NB);
  } while (done != 0 && errno == EINTR);
  return done != 0 && errno == EWOULDBLOCK;
}

/// A description of the open file `fd` of the run's own, for its lock: a lock on the caller's
/// description would outlive a run that a signal ends, and would let in a second run that shares
/// the caller's description. -1 when the file cannot be opened again.
int description_of_its_own(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  for (const int access : {O_RDONLY, O_WRONLY}) {
    int own;
    do {
      own = ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (own < 0 && errno == EINTR);
    if (own >= 0) {
      return own;
    }
  }
  return -1;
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
    cause_ = cause_of(errno);  // the lookup's own
    return path.failure();
  }
  cause_ = FailureCause::unknown;
  const int fd = open_without_waiting(path.value(), O_RDONLY);
  if (fd < 0) {
    return failure_of_open(errno, Direction::reading);
  }
  return adopt_for_reading(fd, Owner::this_run);
}

DosResult<FileHandle> LinuxDosFiles::open_standard_input() {
  cause_ = FailureCause::unknown;
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    return failure_of(errno, Direction::reading);
  }
  return adopt_for_reading(fd, Owner::the_caller);
}

DosResult<FileHandle> LinuxDosFiles::adopt_for_reading(int fd, Owner owner) {
  make_room_or_close(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::reading));
  }
  if (S_ISDIR(status.st_mode)) {
    return refuse(fd, FailureCause::directory);
  }
  if (is_terminal(fd, status)) {
    return refuse(fd, FailureCause::terminal);
  }
  int callers_lock = kNotTheRuns;
  if (owner == Owner::the_caller) {
    const DosResult<int> lock = lock_callers_file(fd, status, LOCK_SH);
    if (lock.failed()) {
      return lock.failure();
    }
    callers_lock = lock.value();
  } else if (S_ISREG(status.st_mode) && locked_elsewhere(fd, LOCK_SH)) {
    return refuse(fd, FailureCause::held_by_another_run);
  }
  Source source{fd, std::nullopt};
  if (S_ISFIFO(status.st_mode)) {
    const DosResult<std::optional<char>> waited = wait_for_writer(fd);
    if (waited.failed()) {
      cause_ = waited.failure() == kDriveNotReady ? FailureCause::no_writer : FailureCause::unknown;
      return close_with_failure(fd, waited.failure());
    }
    source.first_byte = waited.value();
  }
  // Opened without waiting by this run, the file may wait again; the caller's flags stay.
  if (owner == Owner::this_run && !wait_on_transfers(fd)) {
    return close_with_failure(fd, failure_of(errno, Direction::reading));
  }
  if (owner == Owner::the_caller) {
    // Only a regular file is locked, and nothing fails for it after its lock.
    the_callers_.push_back({fd, callers_lock});
  }
  reading_.push_back(source);
  return fd;
}

DosResult<FileHandle> LinuxDosFiles::create(std::string_view name) {
  return create_found(host_path_of(name, Direction::writing));
}

DosResult<FileHandle> LinuxDosFiles::create_path(std::string_view path) {
  return create_found(std::string(path));
}

DosResult<FileHandle> LinuxDosFiles::open_standard_output() {
  cause_ = FailureCause::unknown;
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    return failure_of(errno, Direction::writing);
  }
  make_room_or_close(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  // Closed when the program started, it was opened on /dev/null for reading: its first write
  // fails, and this is why.
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    cause_ = FailureCause::output_closed;
  }
  // The terminal would get the result's bytes raw. Written into while it is read, the source
  // would be overwritten or never end; a device such as /dev/null on both sides harms nothing.
  if (is_terminal(fd, status)) {
    return refuse(fd, FailureCause::terminal);
  }
  if (!S_ISCHR(status.st_mode) && open_for_reading_here(status)) {
    return refuse(fd, FailureCause::the_source);
  }
  // A file that another run reads or writes, as for a named result.
  const DosResult<int> lock = lock_callers_file(fd, status, LOCK_EX);
  if (lock.failed()) {
    return lock.failure();
  }
  the_callers_.push_back({fd, lock.value()});
  return fd;
}

DosResult<FileHandle> LinuxDosFiles::create_found(const DosResult<std::string>& path) {
  if (path.failed()) {
    cause_ = cause_of(errno);  // the lookup's own
    return path.failure();
  }
  cause_ = FailureCause::unknown;
  // Opened without truncating, so that everything that refuses the file is seen first.
  bool made;
  const int fd = open_for_writing(path.value(), made);
  if (fd < 0) {
    const int error = errno;
    const DosFailure failure = failure_of_open(error, Direction::writing);
    if (error == ENXIO && is_fifo(path.value())) {
      cause_ = FailureCause::no_reader;
    }
    return failure;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  // The source however it is spelled or linked; a read-only file, for root too; a file that
  // another run reads or writes.
  if (is_terminal(fd, status)) {
    return refuse(fd, FailureCause::terminal);
  }
  if (open_for_reading_here(status)) {
    return refuse(fd, FailureCause::the_source);
  }
  if (!made && read_only(status)) {
    return refuse(fd, FailureCause::read_only);
  }
  if (S_ISREG(status.st_mode) && locked_elsewhere(fd, LOCK_EX)) {
    return refuse(fd, FailureCause::held_by_another_run);
  }
  if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  if (!wait_on_transfers(fd)) {
    return close_with_failure(fd, failure_of(errno, Direction::writing));
  }
  return fd;
}

DosResult<std::size_t> LinuxDosFiles::read(FileHandle handle, std::span<char> buffer) {
  const auto source = std::find_if(reading_.begin(), reading_.end(),
                                   [handle](const Source& s) { return s.fd == handle; });
  const bool byte_first = source != reading_.end() && source->first_byte && !buffer.empty();
  if (byte_first) {
    buffer[0] = *source->first_byte;
    source->first_byte.reset();
  }
  const DosResult<std::size_t> read = read_fully(handle, buffer.subspan(byte_first ? 1 : 0));
  if (read.failed()) {
    cause_ = errno == EBADF ? FailureCause::input_closed : FailureCause::unknown;
    return read;
  }
  return read.value() + (byte_first ? 1 : 0);
}

WriteAnswer LinuxDosFiles::write(FileHandle handle, std::string_view bytes, RequestMark mark) {
  // Nearly every request is taken whole by its first write, which is then all it costs.
  const ssize_t count = ::write(handle, bytes.data(), bytes.size());
  if (count == static_cast<ssize_t>(bytes.size())) [[likely]] {
    return std::nullopt;
  }
  return write_on_after(handle, bytes, count, mark);
}

WriteAnswer LinuxDosFiles::write_on_after(FileHandle handle, std::string_view bytes, ssize_t count,
                                          RequestMark mark) {
  const DosResult<std::size_t> written = write_on(handle, bytes, count);
  if (written.failed()) {
    cause_ = errno == EPIPE   ? FailureCause::reader_gone
             : errno == EBADF ? FailureCause::output_closed
                              : FailureCause::unknown;
    return WriteFailure{written.failure(), mark};
  }
  if (written.value() < bytes.size()) {
    cause_ = FailureCause::unknown;
    return WriteFailure{kDiskFull, mark};
  }
  return std::nullopt;
}

std::optional<DosFailure> LinuxDosFiles::close(FileHandle handle) {
  std::erase_if(reading_, [handle](const Source& s) { return s.fd == handle; });
  // The caller's open file stays open: its lock goes as a named file's goes with its close.
  const auto callers = std::find_if(the_callers_.begin(), the_callers_.end(),
                                    [handle](const CallersFile& c) { return c.fd == handle; });
  if (callers != the_callers_.end()) {
    if (callers->lock >= 0) {
      ::close(callers->lock);
    } else if (callers->lock == kOnTheCallers) {
      ::flock(handle, LOCK_UN);
    }
    the_callers_.erase(callers);
  }
  // Closed whatever it says, EINTR included: only a lost write is worth telling.
  if (::close(handle) != 0 && (errno == EIO || disk_full(errno))) {
    return failure_of(errno, Direction::writing);
  }
  return std::nullopt;
}

void LinuxDosFiles::make_room_or_close(int fd) {
  try {
    reading_.reserve(reading_.size() + 1);
    the_callers_.reserve(the_callers_.size() + 1);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    throw;
  }
}

DosResult<int> LinuxDosFiles::lock_callers_file(int fd, const struct stat& status, int operation) {
  if (!S_ISREG(status.st_mode)) {
    return kNotTheRuns;
  }
  const int own = description_of_its_own(fd);
  if (own < 0) {
    if (locked_elsewhere(fd, operation)) {
      return refuse(fd, FailureCause::held_by_another_run);
    }
    return kOnTheCallers;
  }
  if (!locked_elsewhere(own, operation)) {
    return own;
  }
  ::close(own);
  // Refused by a lock of the caller's own on its description, which covers the run, or by
  // another run's, which refuses the caller's description too.
  if (locked_elsewhere(fd, operation)) {
    return refuse(fd, FailureCause::held_by_another_run);
  }
  return kNotTheRuns;
}

DosFailure LinuxDosFiles::refuse(int fd, FailureCause cause) {
  cause_ = cause;
  return close_with_failure(fd, kAccessDenied);
}

DosFailure LinuxDosFiles::failure_of_open(int error, Direction direction) {
  cause_ = cause_of(error);
  return failure_of(error, direction);
}

bool LinuxDosFiles::open_for_reading_here(const struct stat& status) const {
  return std::any_of(reading_.begin(), reading_.end(), [&](const Source& source) {
    struct stat source_status;
    return ::fstat(source.fd, &source_status) == 0 && same_file(source_status, status);
  });
}

}  // namespace host
