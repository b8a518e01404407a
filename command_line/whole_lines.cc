/*
 * Gathers lines in one static buffer and sends them to stdout in pieces. Callers must finish with
 * whole_lines_written, which writes out the last piece and alone reports a failure from any
 * earlier one.
 */
#include "command_line/whole_lines.h"

#include <cstdio>
#include <cstring>

namespace command_line {
namespace {

// PIPE_BUF on Linux.
constexpr std::size_t kPiece = 4096;

struct Kept {
  char bytes[kPiece];
  std::size_t size = 0;
  bool failed = false;
};
Kept kept;

void write_piece(const char* bytes, std::size_t size) {
  if (std::fwrite(bytes, 1, size, stdout) != size || std::fflush(stdout) != 0) {
    kept.failed = true;
  }
}

void write_out() {
  write_piece(kept.bytes, kept.size);
  kept.size = 0;
}

}  // namespace

void put_whole_line(std::string_view line) {
  // With 4000 bytes kept, a line of 96 still fits, but one of 97 sends the 4000 out first.
  if (kept.size + line.size() > kPiece && kept.size > 0) {
    write_out();
  }
  if (line.size() > kPiece) {
    write_piece(line.data(), line.size());
    return;
  }
  std::memcpy(kept.bytes + kept.size, line.data(), line.size());
  kept.size += line.size();
}

bool whole_lines_written() {
  if (kept.size > 0) {
    write_out();
  }
  return !kept.failed;
}

}  // namespace command_line
