#pragma once

#include <string_view>

namespace host {

/// What a program says after its name when its start cannot have the memory it needs, nothing
/// done: the run frame's callers say it, and so does the terminal's start, which may not
/// allocate to say it.
inline constexpr std::string_view kProgramTooBig = "Program too big to fit in memory";

}  // namespace host
