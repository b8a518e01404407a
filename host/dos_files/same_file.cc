#include "host/dos_files/same_file.h"

namespace host {
namespace {

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool same_file(const struct stat& a, const struct stat& b) {
  if (a.st_ino != b.st_ino) {
    return false;
  }
  // On another device, only a view of the same file has its inode number, its size and both
  // its times to the nanosecond: a copy can keep the modification time, never the change time.
  return a.st_dev == b.st_dev || (a.st_size == b.st_size && same_time(a.st_mtim, b.st_mtim) &&
                                  same_time(a.st_ctim, b.st_ctim));
}

}  // namespace host
