#pragma once

#include <string_view>

namespace host {

/// Writes every byte, going on after partial writes and EINTR; false when the descriptor
/// refuses (a terminal that hung up). Async-signal-safe: write(2) only.
bool write_to_terminal(int fd, std::string_view bytes);

}  // namespace host
