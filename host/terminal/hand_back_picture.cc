/*
 * Keeps bytes ready that redraw the last frame's text in the terminal's own colours. A new frame
 * is compared with the kept cells, the rows that differ are encoded again, and all rows are joined
 * into one screen; a resize encodes every row again from the kept cells. Screen and cursor have
 * two buffers each: one is filled while the other stays readable, and changing the index swaps
 * them.
 */
#include "host/terminal/hand_back_picture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "host/terminal/escape_sequences.h"

namespace host {

template <std::size_t kRoom>
void HandBackPicture::Bytes<kRoom>::append(std::string_view bytes) {
  // The room is not checked here; the constants in the header provide it. The two sequences that
  // begin a screen take 4 + 4 of the 16 bytes set aside beside the rows.
  std::memcpy(data.data() + length, bytes.data(), bytes.size());
  length += bytes.size();
}

HandBackPicture::HandBackPicture(const TerminalCharset& charset) : charset_(charset) {
  publish_screen();
  publish_cursor();
}

void HandBackPicture::update(const ScreenFrame& frame, TerminalSize size) {
  // A new size or width changes where rows are cut off, so the frame's own row marks are not
  // enough then.
  const bool everything = !drawn_ || size != size_ || frame.columns != columns_;
  drawn_ = true;
  size_ = size;
  columns_ = frame.columns;
  bool screen_changed = everything;
  static_assert(std::has_unique_object_representations_v<Cell>, "rows compare as bytes");
  for (int row = 0; (everything || frame.changed_rows.any()) && row < kScreenRows; ++row) {
    const bool may_have_changed =
        everything || frame.changed_rows.test(static_cast<std::size_t>(row));
    if (may_have_changed && (everything || std::memcmp(frame.cells[row].data(), cells_[row].data(),
                                                       sizeof cells_[row]) != 0)) {
      cells_[row] = frame.cells[row];
      make_row(row);
      screen_changed = true;
    }
  }
  if (screen_changed) {
    publish_screen();
  }
  if (everything || frame.cursor != cursor_) {
    cursor_ = frame.cursor;
    publish_cursor();
  }
}

void HandBackPicture::resize(TerminalSize size) {
  // There are no cells to fit yet, and the first update brings its own size.
  if (!drawn_) {
    return;
  }
  size_ = size;
  for (int row = 0; row < kScreenRows; ++row) {
    make_row(row);
  }
  publish_screen();
  publish_cursor();
}

void HandBackPicture::make_row(int row) {
  auto& out = rows_[row];
  out.length = 0;
  if (row >= size_.rows) {
    return;  // the terminal has no such row: nothing of it was drawn
  }
  const auto& cells = cells_[row];
  int end = std::min(columns_, size_.columns);
  // 00h and the blank show as a blank in every charset.
  while (end > 0 && (cells[end - 1].character == ' ' || cells[end - 1].character == 0)) {
    --end;
  }
  // A blank row needs no bytes, not even a move, because the erase has already cleared it.
  if (end == 0) {
    return;
  }
  char* next = escape::put_cursor_move(out.data.data(), row + 1, 1);
  for (int column = 0; column < end; ++column) {
    next = charset_.put_glyph(next, cells[column].character);
  }
  out.length = static_cast<std::size_t>(next - out.data.data());
}

void HandBackPicture::publish_screen() {
  // The buffer not in use, 0 and 1 by turns: a signal during the filling still finds the other one
  // whole.
  const int next = 1 - current_screen_;
  auto& out = screens_[next];
  out.length = 0;
  out.append(escape::kResetColours);
  if (drawn_) {
    out.append(escape::kEraseTerminal);
    for (const auto& row : rows_) {
      out.append(row.view());
    }
  }
  // Everything above is in memory before a handler can see the new buffer.
  std::atomic_signal_fence(std::memory_order_release);
  current_screen_ = next;
}

void HandBackPicture::publish_cursor() {
  const int next = 1 - current_cursor_;
  auto& out = cursors_[next];
  out.length = 0;
  if (drawn_) {
    // std::clamp needs upper bounds of at least 1, so the size and width must be positive here. A
    // cursor in column 80 of a terminal 60 wide goes to column 60.
    const int row = std::clamp<int>(cursor_.row, 1, std::min(kScreenRows, size_.rows));
    const int column = std::clamp<int>(cursor_.column, 1, std::min(columns_, size_.columns));
    out.length = static_cast<std::size_t>(escape::put_cursor_move(out.data.data(), row, column) -
                                          out.data.data());
  }
  out.append(escape::kShowCursor);
  std::atomic_signal_fence(std::memory_order_release);
  current_cursor_ = next;
}

}  // namespace host
