#pragma once

#include <string>
#include <vector>

#include "host/interfaces/display.h"

namespace fakes {

/// Rows `first` to `last` (from 1) of `cells`, `columns` wide, each without its trailing blanks:
/// a transcript of the screen to compare whole.
std::vector<std::string> screen_rows(const host::ScreenCells& cells, int columns, int first,
                                     int last);

/// What one frame showed, besides its cells.
struct ShownFrame {
  host::ScreenPosition cursor;
  bool typing;
  int beeps;
  bool waits_for_retrace;
};

/// A display that records what it was shown.
class FakeDisplay : public host::Display {
 public:
  explicit FakeDisplay(int columns = host::kWideScreenColumns, host::ScreenPosition start = {})
      : columns_(columns), start_(start) {}

  int columns() const override { return columns_; }
  host::ScreenPosition cursor_at_start() const override { return start_; }
  bool plain_colour_adapter() const override { return plain_colour_adapter_; }
  void show(const host::ScreenFrame& frame) override;
  void hand_back() override { handed_back_ = true; }

  void set_plain_colour_adapter(bool plain) { plain_colour_adapter_ = plain; }
  int frames_shown() const { return frames_shown_; }
  int beeps() const { return beeps_; }
  bool handed_back() const { return handed_back_; }
  bool typing_seen() const { return typing_seen_; }
  /// Rows that a frame showed changed from the frame before without marking them: a display
  /// that draws the marked rows alone would have missed them.
  int changed_rows_unmarked() const { return changed_rows_unmarked_; }
  /// Every frame in the order shown.
  const std::vector<ShownFrame>& frames() const { return frames_; }
  const host::ScreenCells& cells() const { return cells_; }
  host::ScreenPosition cursor() const { return cursor_; }
  /// The characters of row `row` (from 1), as many as the screen is wide.
  std::string row_text(int row) const;
  /// Rows `first` to `last` as screen_rows gives them.
  std::vector<std::string> rows(int first, int last) const {
    return screen_rows(cells_, columns_, first, last);
  }

 private:
  int columns_;
  host::ScreenPosition start_;
  bool plain_colour_adapter_ = false;
  int frames_shown_ = 0;
  int beeps_ = 0;
  bool handed_back_ = false;
  bool typing_seen_ = false;
  int changed_rows_unmarked_ = 0;
  std::vector<ShownFrame> frames_;
  host::ScreenCells cells_{};
  host::ScreenPosition cursor_{};
};

/// The 25 rows as text, one line each, numbered, with the cursor marked: for failure messages.
std::string dump_screen(const host::ScreenCells& cells, int columns, host::ScreenPosition cursor);

}  // namespace fakes
