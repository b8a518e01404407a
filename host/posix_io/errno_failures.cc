/*
 * Translates errno values to DOS failures. ENOENT and EIO depend on the direction and are settled
 * first; the rest are looked up in a table, and what it lacks becomes kGeneralFailure.
 */
#include "host/posix_io/errno_failures.h"

#include <cerrno>

namespace host {
namespace {

struct ErrnoFailure {
  int error;
  DosFailure failure;
};

// Searched in order and the first match wins, so an errno belongs here once. An entry for ENOENT
// or EIO would never be reached. EFBIG counts as a full disk, as in disk_full.
constexpr ErrnoFailure kFailureOfErrno[] = {
    {ENOTDIR, kPathNotFound},      {ENAMETOOLONG, kPathNotFound}, {ELOOP, kPathNotFound},
    {EMFILE, kTooManyOpenFiles},   {ENFILE, kTooManyOpenFiles},   {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},        {EISDIR, kAccessDenied},       {ETXTBSY, kAccessDenied},
    {ENOMEM, kInsufficientMemory}, {EXDEV, kNotSameDevice},       {EROFS, kWriteProtected},
    {ENXIO, kDriveNotReady},       {ENODEV, kDriveNotReady},      {ENOMEDIUM, kDriveNotReady},
    {ENOSPC, kDiskFull},           {EDQUOT, kDiskFull},           {EFBIG, kDiskFull},
};

}  // namespace

DosFailure failure_of(int error, Direction direction) {
  const bool reading = direction == Direction::reading;
  // Opening for reading misses the file itself; creating misses only a directory on the way.
  if (error == ENOENT) {
    return reading ? kFileNotFound : kPathNotFound;
  }
  if (error == EIO) {
    return reading ? kReadFault : kWriteFault;
  }
  for (const ErrnoFailure& known : kFailureOfErrno) {
    if (known.error == error) {
      return known.failure;
    }
  }
  return kGeneralFailure;
}

}  // namespace host
