#pragma once

#include <string>
#include <string_view>

namespace command_line {

/// A name as one line of standard error shows it: "-" as the stream it stands for (`stream`),
/// and every control character (C0, DEL, C1) and every byte that is not part of UTF-8 as "?", so
/// that no name can break the line or send the terminal a sequence.
std::string shown_name(std::string_view name, std::string_view stream);

}  // namespace command_line
