/*
 * Acts out a terminal that takes only what the renderer is expected to send and records the rest
 * as faults. The bytes enter through play, which splits them into escape sequences, bells and
 * UTF-8 characters and passes them on to play_sequence and put. These share the cursor, the grid
 * of cells and two flags: whether the colours have been set, which must come before any text or
 * erase, and whether the last column has just been written. Counters of cells, erases, bells and
 * cursor sequences let a test see how much was sent, not only the final picture.
 */
#include "tests/unit/terminal/transcript_terminal.h"

#include <algorithm>
#include <cstdio>

namespace host {

// Cells start at 0 and not as blanks, so a cell that was never drawn differs from one drawn as a
// space.
TranscriptTerminal::TranscriptTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), 0) {}

void TranscriptTerminal::fill(char32_t glyph) {
  std::fill(cells_.begin(), cells_.end(), glyph);
}

void TranscriptTerminal::play(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      // ESC [ parameters final
      std::size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        // Bytes 20h to 3Fh belong to the sequence and the first one outside that range ends it.
        // For ESC [ 2 ; 3 H the scan stops at H, and six bytes are passed on.
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
               static_cast<unsigned char>(bytes[end]) <= 0x3F) {
          ++end;
        }
      }
      if (end >= bytes.size()) {
        fault("escape sequence cut short");
        // Nothing more can be read from these bytes, and no state is kept for the next call, so a
        // sequence must be whole within one call.
        return;
      }
      play_sequence(bytes.substr(i, end + 1 - i));
      i = end + 1;
    } else if (byte == 0x07) {
      ++bells_;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      fault("control byte " + std::to_string(byte));
      ++i;
    } else {
      // UTF-8, strictly.
      int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
      // The mask keeps the payload bits of the first byte: three bytes give 7Fh shifted right by
      // 3, or 0Fh. For E2 94 80 that leaves 2, then 94h, then 2500h, the line ─.
      char32_t code_point = length == 1 ? byte : byte & (0x7F >> length);
      if (length == 0 || i + length > bytes.size()) {
        fault("broken UTF-8");
        return;
      }
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
          fault("broken UTF-8");
          return;
        }
        code_point = (code_point << 6) | (next & 0x3F);
      }
      i += length;
      // These code points are well-formed UTF-8, but a terminal may obey them as controls.
      if (code_point >= 0x80 && code_point <= 0x9F) {
        fault("C1 control " + std::to_string(code_point));
      }
      put(code_point);
    }
  }
}

void TranscriptTerminal::play_sequence(std::string_view sequence) {
  if (sequence == "\x1b[0;37;40m") {
    colours_set_ = true;
    return;
  }
  if (sequence == "\x1b[2J") {
    if (!colours_set_) {
      fault("erased before the colours");
    }
    std::fill(cells_.begin(), cells_.end(), U' ');
    ++erases_;
    return;
  }
  if (sequence == "\x1b[?25h") {
    ++cursor_shown_;
    return;
  }
  int row = 0;
  int column = 0;
  char final_byte = 0;
  int consumed = 0;
  const std::string text(sequence.substr(1));
  // The count stored by %n is not part of what sscanf returns, so three means row, column and
  // final byte were all read. Comparing it with the length refuses anything left over.
  if (std::sscanf(text.c_str(), "[%d;%d%c%n", &row, &column, &final_byte, &consumed) == 3 &&
      final_byte == 'H' && static_cast<std::size_t>(consumed) == text.size()) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
      fault("move outside the terminal to " + std::to_string(row) + ";" + std::to_string(column));
      return;
    }
    row_ = row;
    column_ = column;
    // A move ends the wait at the right edge, so text may follow the last column once the cursor
    // has been placed again.
    pending_wrap_ = false;
    return;
  }
  fault("unexpected sequence ESC" + std::string(sequence.substr(1)));
}

void TranscriptTerminal::put(char32_t glyph) {
  if (!colours_set_) {
    fault("text before the colours");
  }
  // A real terminal holds the cursor on the last column and wraps at the next character. That
  // character is the fault here, and it is neither stored nor counted.
  if (pending_wrap_) {
    fault("text after the last column would wrap at row " + std::to_string(row_));
    return;
  }
  // The cursor counts from 1 and the cells lie row after row: row 2, column 3 of 80 columns is
  // index 82.
  cells_[(row_ - 1) * columns_ + column_ - 1] = glyph;
  ++cells_written_;
  if (column_ == columns_) {
    pending_wrap_ = true;
  } else {
    ++column_;
  }
}

}  // namespace host
