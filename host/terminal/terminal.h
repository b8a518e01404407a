#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/interfaces/display.h"
#include "host/interfaces/keyboard.h"
#include "host/terminal/hand_back_picture.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/screen_renderer.h"
#include "host/terminal/terminal_charset.h"

namespace host {

/// The Linux terminal standing in for the PC text display, keyboard and speaker: /dev/tty in raw
/// mode from `open_terminal` to `hand_back` (or destruction), whatever standard input and
/// output are. Writes to a terminal that hung up are dropped: the display reports no errors.
class Terminal : public Display, public Keyboard {
 public:
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  /// Hands the terminal back if that has not been done.
  ~Terminal() override;

  /// 80 when the terminal had at least 80 columns at start, else 40.
  int columns() const override { return columns_; }
  /// The terminal's cursor at start, within 25 rows and the width; row 1, column 1 unanswered.
  ScreenPosition cursor_at_start() const override { return cursor_at_start_; }
  /// A terminal has no retrace to wait for.
  bool plain_colour_adapter() const override { return false; }
  /// One write with the changed cells, the cursor, and a bell per beep. The first frame, and
  /// the first after a stop or a resize, clears the whole terminal and draws everything. Nothing
  /// while the run is continued in the background: the frame is kept for the repaint at `fg`.
  void show(const ScreenFrame& frame) override;
  /// The saved mode back, the last frame's text left as it stands in the terminal's own colours,
  /// the cursor shown where the last frame put it. In the background not a byte: the mode and the
  /// screen are the shell's.
  void hand_back() override;

  /// Keys typed before the start-up replies first. Reads one byte at a time, so the keys not
  /// used stay queued for the shell. Nothing once the terminal has hung up. A resize or a
  /// continue while waiting repaints at once.
  std::optional<Key> wait_for_key() override;

  /// After a resize or a continue: the terminal measured again, cleared and the last frame
  /// drawn whole, at once. Nothing otherwise. For the waits of the run (a key, the pause).
  void repaint_if_asked();

 private:
  friend std::unique_ptr<Terminal> open_terminal(std::string& failure);
  Terminal(int fd, int ending_fd, std::unique_ptr<const TerminalCharset> charset,
           std::unique_ptr<HandBackPicture> hand_back, int columns, TerminalSize size,
           ScreenPosition cursor_at_start, const std::string& type_ahead, int cooked_bytes_left,
           bool gone);

  /// One byte into the decoder, or the silence after a sequence began; false when gone.
  bool read_key_byte();

  int fd_;
  int ending_fd_;  // non-blocking, for the signal handlers
  int columns_;
  TerminalSize size_;  // read at start and when a repaint is asked for, never per frame
  ScreenPosition cursor_at_start_;
  std::unique_ptr<const TerminalCharset> charset_;  // made once at the start
  std::unique_ptr<HandBackPicture> hand_back_;      // where the signal handlers find it
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  int cooked_bytes_left_;  // still queued from before raw mode, where Enter became LF
  bool gone_;
  bool handed_back_ = false;
};

/// Opens /dev/tty, enters raw mode and, unless keys are already queued, asks the terminal where
/// its cursor is, waiting about a second at most for the answer. Nothing is drawn. Refused, with
/// the terminal as found and `failure` holding one English line for standard error: no terminal,
/// TERM=dumb, a terminal narrower than 40 columns or lower than 24 rows. Memory that cannot be had
/// from here to the first frame ends the start as `fail_start_when_memory_runs_out` tells. One
/// terminal per process.
std::unique_ptr<Terminal> open_terminal(std::string& failure);

}  // namespace host
