/*
 * Keeps the screen as an array of cells with a cursor counted from 1, and applies written bytes to
 * it one at a time. Ordinary bytes are placed and move the cursor on, wrapping and scrolling
 * through `new_line`; control bytes move, clear or count a beep. Whatever alters cells also marks
 * their rows, and the marks and beeps gather until they are taken.
 */
#include "services/console/screen_model.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace services {
namespace {

constexpr int16_t kLastTextRow = 24;
/// Rows 1 to 24, which scroll.
constexpr host::ScreenRows kTextRows{(1u << kLastTextRow) - 1};

constexpr uint8_t kBeep = 0x07;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kHome = 0x0B;
constexpr uint8_t kClear = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kCursorRight = 0x1C;
constexpr uint8_t kCursorLeft = 0x1D;
constexpr uint8_t kCursorUp = 0x1E;
constexpr uint8_t kCursorDown = 0x1F;

constexpr int kTabStop = 8;

}  // namespace

ScreenModel::ScreenModel(int columns, host::ScreenPosition start)
    : columns_(columns),
      cursor_{std::clamp<int16_t>(start.row, 1, host::kScreenRows),
              std::clamp<int16_t>(start.column, 1, static_cast<int16_t>(columns))} {}

void ScreenModel::write(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto character = static_cast<uint8_t>(byte);
    switch (character) {
      case kBeep:
        ++beeps_;
        break;
      case kTab:
        tab();
        break;
      // Each of the two makes a full new line, so a CR LF pair moves down two rows.
      case kLineFeed:
      case kCarriageReturn:
        new_line();
        break;
      case kHome:
        cursor_ = {1, 1};
        break;
      case kClear:
        clear();
        break;
      case kCursorRight:
        cursor_right();
        break;
      case kCursorLeft:
        cursor_left();
        break;
      case kCursorUp:
        cursor_up();
        break;
      case kCursorDown:
        cursor_down();
        break;
      default:
        place(character);
        break;
    }
  }
}

void ScreenModel::new_line() {
  cursor_.column = 1;
  if (cursor_.row < kLastTextRow) {
    ++cursor_.row;
    return;
  }
  // Rows 2 to 24 move up by one. Row 25 is left out of the copy, and a cursor that stood on it
  // ends on row 24.
  std::copy(cells_.begin() + 1, cells_.begin() + kLastTextRow, cells_.begin());
  cells_[kLastTextRow - 1].fill(host::Cell{});
  changed_rows_ |= kTextRows;
  cursor_.row = kLastTextRow;
}

void ScreenModel::clear() {
  for (auto& row : cells_) {
    row.fill(host::Cell{});
  }
  changed_rows_.set();
  cursor_ = {1, 1};
}

void ScreenModel::cursor_left() {
  if (cursor_.column > 1) {
    --cursor_.column;
  } else if (cursor_.row > 1) {
    // Lets the line editor erase back over a wrap: after a character in the last column the cursor
    // stands at column 1 of the row below.
    --cursor_.row;
    cursor_.column = static_cast<int16_t>(columns_);
  }
}

void ScreenModel::blank_at_cursor() {
  cell_at_cursor() = host::Cell{};
}

int ScreenModel::take_beeps() {
  return std::exchange(beeps_, 0);
}

host::ScreenRows ScreenModel::take_changed_rows() {
  return std::exchange(changed_rows_, {});
}

void ScreenModel::place(uint8_t character) {
  cell_at_cursor() = {character, host::kNormalAttribute};
  ++cursor_.column;
  // The cursor never rests beyond the last column.
  if (cursor_.column > columns_) {
    // Filling the last column of row 24 or 25 therefore scrolls at once, before another character
    // comes.
    new_line();
  }
}

void ScreenModel::tab() {
  // From column 1 this is 8 blanks, to column 9; from column 80 it is 1, which wraps. They
  // overwrite the cells they pass.
  const int blanks = kTabStop - (cursor_.column - 1) % kTabStop;
  for (int i = 0; i < blanks; ++i) {
    place(' ');
  }
}

void ScreenModel::cursor_right() {
  if (cursor_.column < columns_) {
    // At the last column of row 24 or 25 the cursor stays: moving right never scrolls.
    ++cursor_.column;
  } else if (cursor_.row < kLastTextRow) {
    ++cursor_.row;
    cursor_.column = 1;
  }
}

void ScreenModel::cursor_up() {
  if (cursor_.row > 1) {
    --cursor_.row;
  }
}

void ScreenModel::cursor_down() {
  // Row 25 cannot be entered this way; a cursor already there stays.
  if (cursor_.row < kLastTextRow) {
    ++cursor_.row;
  }
}

host::Cell& ScreenModel::cell_at_cursor() {
  // Marked before the cell is handed out, so callers that write through the reference need not do
  // it themselves.
  changed_rows_.set(static_cast<std::size_t>(cursor_.row - 1));
  return cells_[cursor_.row - 1][cursor_.column - 1];
}

}  // namespace services
