#pragma once

#include <string>
#include <string_view>

#include "host/interfaces/dos_files.h"
#include "host/posix_io/errno_failures.h"

namespace host {

/// The Linux path of a DOS name: its CP866 bytes as UTF-8, "/" and "\" both separating
/// directories, and every component that does not exist as spelled matched against its
/// directory's entries with a to z and the Cyrillic letters folded (the first match in byte
/// order). A missing last component is a missing file for reading; for writing it keeps the
/// spelling as given. A directory that cannot be read for the match fails as itself, but for
/// writing a directory that may be searched and not read (EACCES) matches no name. A separator
/// at the end stays, so that the path names a directory as Linux reads it. A failure leaves
/// errno as the call that failed set it (ENOENT for a missing name), for its cause.
DosResult<std::string> host_path_of(std::string_view dos_name, Direction direction);

/// The same lookup for a Linux path used as given: UTF-8 already, "\" an ordinary byte.
DosResult<std::string> looked_up_path(std::string_view linux_path, Direction direction);

}  // namespace host
