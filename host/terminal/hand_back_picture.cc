#include "host/terminal/hand_back_picture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "host/terminal/escape_sequences.h"

namespace host {

HandBackPicture::HandBackPicture(const TerminalCharset& charset) : charset_(charset) {
  for (std::string& row : rows_) {
    row.reserve(kMostRowBytes);  // nothing is allocated once the run is under way
  }
  publish();
}

void HandBackPicture::update(const ScreenFrame& frame, TerminalSize size) {
  const bool everything = !drawn_ || size != size_ || frame.columns != columns_;
  drawn_ = true;
  size_ = size;
  columns_ = frame.columns;
  cursor_ = frame.cursor;
  for (int row = 0; row < kScreenRows; ++row) {
    const bool may_have_changed =
        everything || frame.changed_rows.test(static_cast<std::size_t>(row));
    if (may_have_changed && (everything || frame.cells[row] != cells_[row])) {
      cells_[row] = frame.cells[row];
      make_row(row);
    }
  }
  publish();
}

void HandBackPicture::resize(TerminalSize size) {
  if (!drawn_) {
    return;
  }
  size_ = size;
  for (int row = 0; row < kScreenRows; ++row) {
    make_row(row);
  }
  publish();
}

void HandBackPicture::make_row(int row) {
  std::string& out = rows_[row];
  out.clear();
  if (row >= size_.rows) {
    return;  // the terminal has no such row: nothing of it was drawn
  }
  const auto& cells = cells_[row];
  int end = std::min(columns_, size_.columns);
  while (end > 0 && charset_.glyph(cells[end - 1].character) == " ") {
    --end;
  }
  if (end == 0) {
    return;
  }
  escape::append_cursor_move(out, row + 1, 1);
  for (int column = 0; column < end; ++column) {
    out += charset_.glyph(cells[column].character);
  }
}

void HandBackPicture::publish() {
  const int next = 1 - current_;
  char* out = buffers_[next].data();
  std::size_t length = 0;
  const auto add = [&](std::string_view bytes) {
    std::memcpy(out + length, bytes.data(), bytes.size());
    length += bytes.size();
  };
  add(escape::kResetColours);
  if (drawn_) {
    add(escape::kEraseTerminal);
    for (const std::string& row : rows_) {
      add(row);
    }
    std::string move;
    const int row = std::clamp<int>(cursor_.row, 1, std::min(kScreenRows, size_.rows));
    const int column = std::clamp<int>(cursor_.column, 1, std::min(columns_, size_.columns));
    escape::append_cursor_move(move, row, column);
    add(move);
  }
  add(escape::kShowCursor);
  lengths_[next] = length;
  // Everything above is in memory before a handler can see the new buffer.
  std::atomic_signal_fence(std::memory_order_release);
  current_ = next;
}

}  // namespace host
