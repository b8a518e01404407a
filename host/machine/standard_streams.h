#pragma once

namespace host {

/// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the program
/// opens lands on one and gets what is meant for a standard stream. Each is opened for the
/// direction its stream is not used in (0 for writing, 1 and 2 for reading), so that a use of
/// the stream fails as the closed one did. The first thing main does.
void open_closed_standard_streams();

}  // namespace host
