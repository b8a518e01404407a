// Each errno the host maps, read and written: the DOS failure it becomes.

#include "host/posix_io/errno_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace host {
namespace {

struct ErrnoCase {
  int error;
  DosFailure reading;
  DosFailure writing;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) {
  *out << ::strerrorname_np(c.error);
}

class ErrnoFailures : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoFailures, BecomeTheirDosFailure) {
  const ErrnoCase& c = GetParam();
  EXPECT_EQ(failure_of(c.error, Direction::reading), c.reading);
  EXPECT_EQ(failure_of(c.error, Direction::writing), c.writing);
}

// A failure the same both ways.
ErrnoCase both_ways(int error, DosFailure failure) {
  return {error, failure, failure};
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrnoFailures,
    ::testing::Values(
        // Reading misses the file itself; creating misses only a directory on the way.
        ErrnoCase{ENOENT, kFileNotFound, kPathNotFound}, ErrnoCase{EIO, kReadFault, kWriteFault},
        both_ways(ENOTDIR, kPathNotFound), both_ways(ENAMETOOLONG, kPathNotFound),
        both_ways(ELOOP, kPathNotFound), both_ways(EMFILE, kTooManyOpenFiles),
        both_ways(ENFILE, kTooManyOpenFiles), both_ways(EACCES, kAccessDenied),
        both_ways(EPERM, kAccessDenied), both_ways(EISDIR, kAccessDenied),
        both_ways(ETXTBSY, kAccessDenied), both_ways(ENOMEM, kInsufficientMemory),
        both_ways(EXDEV, kNotSameDevice), both_ways(EROFS, kWriteProtected),
        both_ways(ENXIO, kDriveNotReady), both_ways(ENODEV, kDriveNotReady),
        both_ways(ENOMEDIUM, kDriveNotReady), both_ways(ENOSPC, kDiskFull),
        both_ways(EDQUOT, kDiskFull), both_ways(EFBIG, kDiskFull),
        // Errnos with no DOS failure of their own.
        both_ways(EINVAL, kGeneralFailure), both_ways(EBADF, kGeneralFailure),
        both_ways(EOVERFLOW, kGeneralFailure)),
    [](const ::testing::TestParamInfo<ErrnoCase>& info) {
      return std::string(::strerrorname_np(info.param.error));
    });

}  // namespace
}  // namespace host
