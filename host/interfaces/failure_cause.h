#pragma once

#include <cstdint>

namespace host {

/// What the host knows of a failure beyond the DOS error it gave: why an open was refused or
/// failed, or why a read or a write failed. For a caller that tells the user in words (the command
/// line); the services never look at it.
enum class FailureCause : uint8_t {
  unknown,
  read_only,            // a result with no write permission bit
  held_by_another_run,  // another run reads or writes it
  the_source,           // the result is the file open as the source
  directory,
  terminal,         // a terminal, named or as a standard stream
  no_permission,    // the system refused the access
  reader_gone,      // the reading end of a pipe was closed
  no_writer,        // a FIFO source that no program opened for writing in time
  no_reader,        // a FIFO result that no program opened for reading in time
  link_loop,        // symbolic links that lead back to themselves
  name_too_long,    // the name, or one of its components, longer than the system takes
  not_a_directory,  // a component of the path names a file, not a directory
  input_closed,     // standard input closed, or not open for reading
  output_closed,    // standard output closed, or not open for writing
};

}  // namespace host
