#pragma once

#include <cstdint>
#include <string_view>

#include "host/interfaces/display.h"

namespace services {

/// The cells and cursor of the 25-row text screen, with no I/O: the writer's control bytes, the
/// wrap at the right edge and the scrolling of rows 1 to 24 (row 25 never moves).
class ScreenModel {
 public:
  /// `start` is clamped into the screen.
  ScreenModel(int columns, host::ScreenPosition start);

  int columns() const { return columns_; }
  const host::ScreenCells& cells() const { return cells_; }
  host::ScreenPosition cursor() const { return cursor_; }

  /// Each byte in order: a control byte of the writer's table acts, every other byte is placed.
  void write(std::string_view bytes);
  /// Column 1 of the next row; on row 24 or 25 rows 1 to 24 scroll and the cursor goes to row 24.
  void new_line();
  /// Every cell blank, cursor at row 1, column 1.
  void clear();
  /// `position` must lie on the screen.
  void move_to(host::ScreenPosition position) { cursor_ = position; }
  /// One place left, to the last column of the row above from column 1; stays at row 1, column 1.
  void cursor_left();
  /// Blanks the cell under the cursor, which stays.
  void blank_at_cursor();

  /// The 07h bytes written since the last call.
  int take_beeps();
  /// The rows whose cells changed since the last call (or may have: a row written with what it
  /// held counts), for the display to draw those alone.
  host::ScreenRows take_changed_rows();

 private:
  void place(uint8_t character);
  void tab();
  void cursor_right();
  void cursor_up();
  void cursor_down();
  host::Cell& cell_at_cursor();

  int columns_;
  host::ScreenCells cells_{};
  host::ScreenPosition cursor_;
  int beeps_ = 0;
  host::ScreenRows changed_rows_;
};

}  // namespace services
