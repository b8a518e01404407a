#pragma once

#include "host/interfaces/dos_files.h"

namespace host {

/// Whether a call reads or writes, where the same errno means different DOS failures.
enum class Direction { reading, writing };

/// The DOS failure a Linux errno stands for. A write that meets a full disk is no failure but a
/// short write; a file that cannot be made for want of room fails as a full disk.
DosFailure failure_of(int error, Direction direction);

}  // namespace host
