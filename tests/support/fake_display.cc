/*
 * Keeps the last frame shown as the screen's state and turns cell grids into text for comparison
 * and for failure messages. Each show is checked against the cells of the frame before it,
 * counted, and added to the history. The row texts keep the characters and drop the cells' other
 * contents.
 */
#include "tests/support/fake_display.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace fakes {
namespace {

std::string characters_of_row(const host::ScreenCells& cells, int columns, int row) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    text.push_back(static_cast<char>(cells[row - 1][column].character));
  }
  return text;
}

// Rows compared as bytes: a cell by cell comparison is most of what a fuzzer spends a frame on.
bool same_row(const host::ScreenCells::value_type& a, const host::ScreenCells::value_type& b) {
  // Comparing with memcmp is right only while a cell has no padding, whose bytes could differ
  // between equal cells.
  static_assert(std::has_unique_object_representations_v<host::Cell>);
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

}  // namespace

void FakeDisplay::show(const host::ScreenFrame& frame) {
  ++frames_shown_;
  beeps_ += frame.beeps;
  typing_seen_ = typing_seen_ || frame.typing;
  for (std::size_t row = 0; row < cells_.size(); ++row) {
    // This must run before cells_ is replaced below. The first frame is compared with zeroed
    // cells, so its unmarked rows count too unless they are all zero.
    if (!frame.changed_rows.test(row) && !same_row(frame.cells[row], cells_[row])) {
      ++changed_rows_unmarked_;
    }
  }
  cells_ = frame.cells;
  cursor_ = frame.cursor;
  frames_.push_back({frame.cursor, frame.typing, frame.beeps, frame.waits_for_retrace});
}

std::string FakeDisplay::row_text(int row) const {
  return characters_of_row(cells_, columns_, row);
}

std::vector<std::string> screen_rows(const host::ScreenCells& cells, int columns, int first,
                                     int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) {
    std::string text = characters_of_row(cells, columns, row);
    // In a row of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
    // goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

std::string dump_screen(const host::ScreenCells& cells, int columns, host::ScreenPosition cursor) {
  std::string dump = "cursor at row " + std::to_string(cursor.row) + ", column " +
                     std::to_string(cursor.column) + "\n";
  for (int row = 0; row < host::kScreenRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d |", row + 1);
    dump += number;
    for (int column = 0; column < columns; ++column) {
      const unsigned char c = cells[row][column].character;
      // Control bytes would break the line layout of the dump; bytes from 80h up pass unchanged.
      dump.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    dump += "|\n";
  }
  return dump;
}

}  // namespace fakes
