#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "host/interfaces/dos_files.h"

namespace host {

/// How long an open waits for the other end of a FIFO before it fails as drive not ready.
inline constexpr std::chrono::milliseconds kFifoPatience{3000};

/// Opens `path` for writing without waiting (see open_without_waiting), made with the given
/// spelling when it does not exist (`made` then says so: only an exclusive create sets it, so a
/// name that appears meanwhile is opened as the existing file it is). A link to no file makes
/// the file it names; a missing name that ends in "/" is a missing directory (ENOENT). A FIFO with
/// no reader is tried again until one comes; after kFifoPatience it fails with ENXIO. -1 with errno
/// when refused.
int open_for_writing(const std::string& path, bool& made);

/// For a FIFO opened for reading without waiting: waits until a writer has it open, or has had
/// it open and left, for kFifoPatience at most (then drive not ready). Looking may take the
/// first byte the writer sent, which is given back to be read first.
DosResult<std::optional<char>> wait_for_writer(int fd);

}  // namespace host
