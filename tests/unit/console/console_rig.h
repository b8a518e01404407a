#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_tick_timer.h"
#include "tests/support/raised_code.h"

namespace services {

using fakes::raised_code;

/// A console on fakes; rows are read from what the display was last shown.
struct ConsoleRig {
  explicit ConsoleRig(int columns = host::kWideScreenColumns, host::ScreenPosition start = {},
                      std::size_t text_capacity = kTextStorageBytes)
      : texts(errors, text_capacity),
        display(columns, start),
        console(errors, texts, display, keyboard, timer) {}
  ~ConsoleRig() { EXPECT_EQ(display.changed_rows_unmarked(), 0) << "rows drawn from the marks"; }

  /// The shown row `row` without its trailing blanks.
  std::string row(int row) const { return display.rows(row, row).front(); }

  std::string screen() const {
    return fakes::dump_screen(display.cells(), console.columns(), display.cursor());
  }

  /// Fills every row with its own letter, A for row 1 to Y for row 25, leaving the cursor home.
  void fill_rows() {
    for (int16_t r = 1; r <= host::kScreenRows; ++r) {
      console.set_cursor(r, 1);
      console.write_to_screen(
          std::string(static_cast<std::size_t>(console.columns()) - 1, char('A' + r - 1)));
    }
    console.set_cursor(1, 1);
  }

  ErrorChannel errors;
  TextStorage texts;
  fakes::FakeDisplay display;
  fakes::FakeKeyboard keyboard;
  fakes::FakeTickTimer timer;
  Console console;
};

/// Each byte as a key with scan code 0.
inline std::vector<host::Key> keys_of(std::string_view bytes) {
  std::vector<host::Key> keys;
  for (const char byte : bytes) {
    keys.push_back({static_cast<uint8_t>(byte), 0});
  }
  return keys;
}

/// The keys of `first`, then those of `more`.
inline std::vector<host::Key> operator+(std::vector<host::Key> first,
                                        const std::vector<host::Key>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

inline host::ScreenPosition at(int row, int column) {
  return {static_cast<int16_t>(row), static_cast<int16_t>(column)};
}

}  // namespace services
