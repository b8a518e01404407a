#pragma once

#include <cstdint>

namespace host {

/// What the host knows of a failure beyond the DOS error it gave: why an open was refused with
/// access denied, or why a write failed. For a caller that tells the user in words (the command
/// line); the services never look at it.
enum class FailureCause : uint8_t {
  unknown,
  read_only,            // a result with no write permission bit
  held_by_another_run,  // another run reads or writes it
  the_source,           // the result is the file open as the source
  directory,
  terminal,       // a terminal, named or as a standard stream
  no_permission,  // the system refused the access
  reader_gone,    // the reading end of a pipe was closed
};

}  // namespace host
