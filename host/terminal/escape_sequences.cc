/*
 * Builds absolute cursor moves either by appending to a string, which may allocate, or by plain
 * stores into the caller's buffer, which a signal handler can do.
 */
#include "host/terminal/escape_sequences.h"

namespace host::escape {

void append_cursor_move(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

namespace {

char* put_number(char* out, int number) {
  if (number >= 100) {
    *out++ = static_cast<char>('0' + number / 100);
  }
  // Tests the whole number, so 105 keeps its middle 0, while 7 gets no leading one.
  if (number >= 10) {
    *out++ = static_cast<char>('0' + number / 10 % 10);
  }
  *out++ = static_cast<char>('0' + number % 10);
  return out;
}

}  // namespace

char* put_cursor_move(char* out, int row, int column) {
  *out++ = '\x1b';
  *out++ = '[';
  out = put_number(out, row);
  *out++ = ';';
  out = put_number(out, column);
  *out++ = 'H';
  return out;
}

}  // namespace host::escape
