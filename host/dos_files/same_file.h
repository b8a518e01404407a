#pragma once

#include <sys/stat.h>

namespace host {

/// Whether `a` and `b` are the status of one file: the same device and inode, or, on another
/// device, the same inode number, size and nanosecond modification and change times, as an
/// overlay and its upper layer (or a FUSE or NFS view of a file) show one file.
bool same_file(const struct stat& a, const struct stat& b);

}  // namespace host
