#pragma once

#include <string_view>

namespace command_line {

/// A line to standard output, kept and written out with the lines before it in pieces that end
/// at a line end and hold 4096 bytes at most (the size a pipe takes whole or not at all; a longer
/// line is a piece alone): a run that a signal ends leaves no line cut, in a file or in a pipe.
void put_whole_line(std::string_view line);

/// What is kept, written out; whether every line put so far reached standard output.
bool whole_lines_written();

}  // namespace command_line
