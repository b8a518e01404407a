#pragma once

#include <array>
#include <csignal>
#include <string>
#include <string_view>

#include "host/interfaces/display.h"
#include "host/terminal/screen_renderer.h"
#include "host/terminal/terminal_charset.h"

namespace host {

/// The bytes that hand the terminal back at an ending: the whole terminal erased in its own
/// colours, the text of the last frame drawn again in them at the same places, the cursor where
/// the run left it, shown. Kept ready after every frame, a row made again only when it changed,
/// so that a signal handler finds them whole and only sends them. Before the first frame only
/// the colours are reset and the cursor shown: the terminal still shows what others drew.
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
  /// The bytes as the last update left them. Async-signal-safe: reads memory only, and an
  /// update that a signal interrupts has not yet replaced them.
  std::string_view bytes() const {
    const int current = current_;
    return {buffers_[current].data(), lengths_[current]};
  }

 private:
  // A cursor move, then every cell's glyph.
  static constexpr std::size_t kMostRowBytes =
      16 + kWideScreenColumns * TerminalCharset::kMostGlyphBytes;
  static constexpr std::size_t kMostBytes = 64 + kScreenRows * kMostRowBytes;

  void make_row(int row);
  /// The bytes made whole in the buffer not in use, then that buffer in use.
  void publish();

  const TerminalCharset& charset_;
  bool drawn_ = false;
  TerminalSize size_{};
  int columns_ = 0;
  ScreenCells cells_{};
  ScreenPosition cursor_{};
  std::array<std::string, kScreenRows> rows_;  // each row's move and text, its blanks at the end
                                               // left out
  std::array<std::array<char, kMostBytes>, 2> buffers_{};
  std::array<std::size_t, 2> lengths_{};
  volatile sig_atomic_t current_ = 0;
};

}  // namespace host
