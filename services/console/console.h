#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/interfaces/display.h"
#include "host/interfaces/keyboard.h"
#include "host/interfaces/tick_timer.h"
#include "services/console/screen_model.h"
#include "services/console/timed_pause.h"
#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

/// The 25-row text console: screen writer, prompted input, cursor, pause. The display is shown
/// the screen once at the end of every operation that writes or moves.
class Console {
 public:
  /// Notes the display's width and cursor and reads CGASNOWCHK; writes nothing.
  Console(ErrorChannel& errors, TextStorage& texts, host::Display& display,
          host::Keyboard& keyboard, host::TickTimer& timer);

  void clear_screen();
  /// The prompt, "? " unless `question_mark_off`, the line editor until Enter, then the screen's
  /// new line unless `stay_on_line`.
  void read_input_line(std::string_view prompt, bool question_mark_off, bool stay_on_line);
  /// The next item of the input line (blank, quote and comma rules); 14 when storage is full.
  Text next_input_item();
  /// A coordinate left out stays; one out of range raises 5 with nothing changed.
  void set_cursor(std::optional<int16_t> row, std::optional<int16_t> column);
  /// Starts on the next row first when the text would pass the right edge.
  void print_text(std::string_view text);
  void print_line_end();
  /// 0 to 86400 seconds, else 5; sets the ticks to wait.
  void start_delay(double seconds);
  /// Waits for one tick boundary while ticks remain; true while the pause goes on.
  bool delay_tick();
  /// Every byte to the screen, control bytes acting as the writer's table says.
  void write_to_screen(std::string_view bytes);
  /// Sign (blank or "-"), digits, blank; on the next row first when it would not fit.
  void print_number(int32_t value);
  void next_print_zone();
  /// The next key from the keyboard; throws KeyboardGone when it has gone.
  host::Key wait_for_key();
  /// End of the run: the display keeps the screen, its cursor set to the screen cursor.
  void hand_back();

  int columns() const { return screen_.columns(); }
  const host::ScreenCells& cells() const { return screen_.cells(); }
  host::ScreenPosition cursor() const { return screen_.cursor(); }

 private:
  void show(bool typing);

  ErrorChannel& errors_;
  TextStorage& texts_;
  host::Display& display_;
  host::Keyboard& keyboard_;
  ScreenModel screen_;
  TimedPause pause_;
  bool waits_for_retrace_;
  std::string input_line_;
  std::size_t read_position_ = 0;
};

}  // namespace services
