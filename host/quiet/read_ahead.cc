#include "host/quiet/read_ahead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/posix_io/errno_failures.h"

namespace host {

DosResult<FileHandle> ReadAhead::open_for_reading(std::string_view name) {
  const DosResult<FileHandle> opened = files_.open_for_reading(name);
  struct stat status {};
  if (opened.failed() || source_ >= 0 || ::fstat(opened.value(), &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    return opened;  // a pipe or a device is read as asked: what it holds is not there yet
  }
  const off_t offset = ::lseek(opened.value(), 0, SEEK_CUR);
  if (offset < 0) {
    return opened;
  }
  source_ = opened.value();
  given_up_to_ = offset;
  next_ = filled_ = 0;
  at_end_ = false;
  failure_.reset();
  return opened;
}

DosResult<std::size_t> ReadAhead::read(FileHandle handle, std::span<char> buffer) {
  if (handle != source_) {
    return files_.read(handle, buffer);
  }
  std::size_t given = 0;
  while (given < buffer.size()) {
    if (next_ == filled_) {
      if (failure_) {
        return *failure_;  // as the read alone would have failed: its bytes are not given
      }
      if (at_end_) {
        break;
      }
      fill();
      continue;
    }
    const std::size_t count = std::min(buffer.size() - given, filled_ - next_);
    std::memcpy(buffer.data() + given, block_.get() + next_, count);
    given += count;
    next_ += count;
  }
  given_up_to_ += static_cast<off_t>(given);
  return given;
}

// Until the block is full, the file ends or a read is refused, keeping what came before.
void ReadAhead::fill() {
  next_ = filled_ = 0;
  while (filled_ < kBlockSize) {
    const ssize_t count = ::read(source_, block_.get() + filled_, kBlockSize - filled_);
    if (count > 0) {
      filled_ += static_cast<std::size_t>(count);
    } else if (count == 0) {
      at_end_ = true;
      return;
    } else if (errno != EINTR) {
      failure_ = failure_of(errno, Direction::reading);
      return;
    }
  }
}

std::optional<DosFailure> ReadAhead::close(FileHandle handle) {
  if (handle == source_) {
    ::lseek(source_, given_up_to_, SEEK_SET);  // nothing to tell if it fails: nothing is lost
    source_ = -1;
  }
  return files_.close(handle);
}

}  // namespace host
