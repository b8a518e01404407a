#pragma once

#include <array>
#include <csignal>
#include <string_view>

#include "host/interfaces/display.h"
#include "host/terminal/escape_sequences.h"
#include "host/terminal/screen_renderer.h"
#include "host/terminal/terminal_charset.h"

namespace host {

/// The bytes that hand the terminal back at an ending: the whole terminal erased in its own
/// colours and the text of the last frame drawn again in them at the same places, then the
/// cursor where the run left it, shown. Kept ready after every frame, a row made again only
/// when it changed, so that a signal handler finds them whole and only sends them. Before the
/// first frame only the colours are reset and the cursor shown: the terminal still shows what
/// others drew.
class HandBackPicture {
 public:
  /// With the glyphs of `charset`, which outlives the picture.
  explicit HandBackPicture(const TerminalCharset& charset);
  HandBackPicture(const HandBackPicture&) = delete;
  HandBackPicture& operator=(const HandBackPicture&) = delete;

  /// `frame` is being drawn on a terminal of `size`.
  void update(const ScreenFrame& frame, TerminalSize size);
  /// The terminal now has `size`: what it shows is made again to fit it.
  void resize(TerminalSize size);

  /// The bytes as the last update left them, in two parts to send in order: the screen, then
  /// the cursor (which most frames alone move). Async-signal-safe: reads memory only, and an
  /// update that a signal interrupts has not yet replaced either part.
  std::array<std::string_view, 2> bytes() const {
    return {screens_[current_screen_].view(), cursors_[current_cursor_].view()};
  }

 private:
  template <std::size_t kRoom>
  struct Bytes {
    std::array<char, kRoom> data{};
    std::size_t length = 0;
    std::string_view view() const { return {data.data(), length}; }
    void append(std::string_view bytes);
  };
  // A cursor move, then every cell's glyph.
  static constexpr std::size_t kMostRowBytes =
      escape::kMostCursorMoveBytes + kWideScreenColumns * TerminalCharset::kMostGlyphBytes;
  static constexpr std::size_t kMostScreenBytes = 16 + kScreenRows * kMostRowBytes;
  static constexpr std::size_t kMostCursorBytes =
      escape::kMostCursorMoveBytes + escape::kShowCursor.size();

  void make_row(int row);
  /// Each part made whole in its buffer not in use, then that buffer in use.
  void publish_screen();
  void publish_cursor();

  const TerminalCharset& charset_;
  bool drawn_ = false;
  TerminalSize size_{};
  int columns_ = 0;
  ScreenCells cells_{};
  ScreenPosition cursor_{};
  std::array<Bytes<kMostRowBytes>, kScreenRows> rows_;  // blanks at a row's end left out
  std::array<Bytes<kMostScreenBytes>, 2> screens_;
  std::array<Bytes<kMostCursorBytes>, 2> cursors_;
  volatile sig_atomic_t current_screen_ = 0;
  volatile sig_atomic_t current_cursor_ = 0;
};

}  // namespace host
