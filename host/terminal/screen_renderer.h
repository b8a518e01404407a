#pragma once

#include <string>

#include "host/interfaces/display.h"
#include "host/terminal/terminal_charset.h"

namespace host {

/// The terminal's own size in rows and columns.
struct TerminalSize {
  int rows;
  int columns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

/// Turns screen frames into the bytes that bring the terminal up to date: the cells changed
/// since the last frame, looked for in the rows the frame marks as changed, then the cursor. Moves
/// are absolute only and nothing is written at or past the terminal's own size, so the terminal
/// never wraps or scrolls by itself; every text byte goes out as its glyph in the terminal's
/// charset, so no control byte reaches the terminal but the escape sequences and the bell.
class ScreenRenderer {
 public:
  /// With the glyphs of `charset`, which outlives the renderer. Holds the room for the largest
  /// frame, so that drawing during the run needs no memory: a report that memory ran out can
  /// still be shown.
  explicit ScreenRenderer(const TerminalCharset& charset = TerminalCharset::utf8());

  /// The bytes for `frame`: the whole terminal erased and everything drawn on the first frame,
  /// after `forget`, or when the size or the width changed. Kept in the renderer until its next
  /// frame.
  const std::string& render(const ScreenFrame& frame, TerminalSize size);
  /// The last frame again, whole: the terminal was given away (a stop) and shows something else.
  const std::string& redraw(TerminalSize size);
  /// The terminal's content is unknown: the next frame draws everything.
  void forget() { drawn_anything_ = false; }
  /// `frame` is not drawn, the terminal being another's: kept for a redraw, and the next frame
  /// draws everything.
  void pass_over(const ScreenFrame& frame);

 private:
  void draw_cells(std::string& out, const ScreenFrame& frame, TerminalSize size,
                  bool everything) const;
  /// What the terminal now shows of `frame`'s cells, kept for the next frame and a redraw.
  void keep_drawn(const ScreenFrame& frame, bool everything);

  const TerminalCharset& charset_;
  std::string out_;
  bool drawn_anything_ = false;  // the terminal shows the frame kept
  bool kept_a_frame_ = false;
  bool cursor_shown_ = false;
  TerminalSize size_{};
  int columns_ = 0;
  ScreenCells drawn_{};
  ScreenPosition cursor_{};
  bool typing_ = false;
};

}  // namespace host
