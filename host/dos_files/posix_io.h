#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace host {

/// Reads until `buffer` is full or the file ends, so that a pipe's short read is not taken for
/// the end. EINTR is retried.
DosResult<std::size_t> read_fully(int fd, std::span<char> buffer);

/// One read of what is there, waiting for at least one byte; 0 at the end. EINTR is retried.
DosResult<std::size_t> read_some(int fd, std::span<char> buffer);

/// Writes on after partial writes until done or refused. A full disk (or a file-size limit)
/// gives the count written so far; any other refusal is a failure.
DosResult<std::size_t> write_all(int fd, std::string_view bytes);

}  // namespace host
