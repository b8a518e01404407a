#pragma once

#include <string>
#include <string_view>

#include "host/dos_files/errno_failures.h"
#include "host/interfaces/dos_files.h"

namespace host {

/// The Linux path of a DOS name: its CP866 bytes as UTF-8, "/" and "\" both separating
/// directories, and every component that does not exist as spelled matched against its
/// directory's entries with a to z folded (the first match in byte order). A missing last
/// component is a missing file for reading; for writing it keeps the spelling as given.
DosResult<std::string> host_path_of(std::string_view dos_name, Direction direction);

/// The same lookup for a Linux path used as given: UTF-8 already, "\" an ordinary byte.
DosResult<std::string> looked_up_path(std::string_view linux_path, Direction direction);

}  // namespace host
