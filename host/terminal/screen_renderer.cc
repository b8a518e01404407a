#include "host/terminal/screen_renderer.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "host/terminal/escape_sequences.h"

namespace host {

namespace {

// Every cell of the widest screen drawn on its own: a move, then its glyph (UTF-8 at most).
constexpr std::size_t kLargestMove = std::string_view("\x1b[25;80H").size();
constexpr std::size_t kLargestFrame = kScreenRows * kWideScreenColumns * (kLargestMove + 3) + 64;

}  // namespace

ScreenRenderer::ScreenRenderer(const TerminalCharset& charset) : charset_(charset) {
  out_.reserve(kLargestFrame);
}

const std::string& ScreenRenderer::render(const ScreenFrame& frame, TerminalSize size) {
  const bool everything = !drawn_anything_ || size != size_ || frame.columns != columns_;
  std::string& out = out_;
  out.clear();
  if (everything) {
    // A terminal larger than the screen, or one that reflowed its lines, shows other things
    // beside and below the screen's corner.
    out += escape::kLightGreyOnBlack;
    out += escape::kEraseTerminal;
    cursor_shown_ = false;
  }
  draw_cells(out, frame, size, everything);

  const int cursor_row = std::clamp<int>(frame.cursor.row, 1, std::min(kScreenRows, size.rows));
  const int cursor_column =
      std::clamp<int>(frame.cursor.column, 1, std::min(frame.columns, size.columns));
  escape::append_cursor_move(out, cursor_row, cursor_column);
  if (frame.typing && !cursor_shown_) {
    out += escape::kShowCursor;
    cursor_shown_ = true;
  }
  out.append(static_cast<std::size_t>(std::max(frame.beeps, 0)), escape::kBell);

  keep_drawn(frame, everything);
  drawn_anything_ = true;
  kept_a_frame_ = true;
  size_ = size;
  columns_ = frame.columns;
  cursor_ = frame.cursor;
  typing_ = frame.typing;
  return out;
}

void ScreenRenderer::pass_over(const ScreenFrame& frame) {
  keep_drawn(frame, !kept_a_frame_ || frame.columns != columns_);
  drawn_anything_ = false;
  kept_a_frame_ = true;
  columns_ = frame.columns;
  cursor_ = frame.cursor;
  typing_ = frame.typing;
}

const std::string& ScreenRenderer::redraw(TerminalSize size) {
  if (!kept_a_frame_) {
    out_.clear();
    return out_;
  }
  forget();
  return render(ScreenFrame{columns_, drawn_, cursor_, typing_, 0}, size);
}

void ScreenRenderer::keep_drawn(const ScreenFrame& frame, bool everything) {
  if (&frame.cells == &drawn_) {
    return;
  }
  // Every row, also those the terminal lacks: a redraw after a resize draws from these.
  for (std::size_t row = 0; row < drawn_.size(); ++row) {
    if (everything || frame.changed_rows.test(row)) {
      drawn_[row] = frame.cells[row];
    }
  }
}

void ScreenRenderer::draw_cells(std::string& out, const ScreenFrame& frame, TerminalSize size,
                                bool everything) const {
  const int rows = std::min(kScreenRows, size.rows);
  const int columns = std::min(frame.columns, size.columns);
  for (int row = 0; row < rows; ++row) {
    const auto& cells = frame.cells[row];
    // Most frames change a row or two, and the model says which: the rest are passed over.
    if (!everything && !frame.changed_rows.test(static_cast<std::size_t>(row))) {
      continue;
    }
    const auto needs_drawing = [&](int column) {
      return everything || cells[column] != drawn_[row][column];
    };
    int column = 0;
    while (column < columns) {
      if (!needs_drawing(column)) {
        ++column;
        continue;
      }
      // Each run starts with an absolute move, also after a run that ended in the last column.
      escape::append_cursor_move(out, row + 1, column + 1);
      for (; column < columns && needs_drawing(column); ++column) {
        out += charset_.glyph(cells[column].character);
      }
    }
  }
}

}  // namespace host
