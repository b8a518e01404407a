#pragma once

#include <string_view>

namespace host {

/// Writes every byte, going on after partial writes and EINTR; false when the descriptor
/// refuses (a terminal that hung up). Async-signal-safe: write(2) only.
bool write_to_terminal(int fd, std::string_view bytes);

/// Writes through `fd`, opened with O_NONBLOCK, as much of `bytes` as the terminal takes now,
/// and drops the rest: never waits, also when the terminal's output is suspended. Whether all
/// were taken. For the signal handlers; async-signal-safe.
bool write_what_fits(int fd, std::string_view bytes);

}  // namespace host
