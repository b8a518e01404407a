// A test-only program that drives the console over the real terminal host, one mode per run:
//   input   clear the screen, one prompted input, the item it gives at row 20 in brackets
//   pause   "pause", a pause of 2 seconds, then the ticks it took at row 2
//   start   "here" where the previous program left the cursor
//   glyphs  every byte value shown straight through the display, with one beep
#include <cstdio>
#include <string>
#include <string_view>

#include "host/terminal/terminal.h"
#include "host/timer/monotonic_tick_timer.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/text/cp866_literal.h"
#include "services/text/text_storage.h"

namespace {

void input(services::Console& console) {
  console.clear_screen();
  console.read_input_line(services::Cp866Literal("Имя исходного файла "), false, false);
  const services::Text item = console.next_input_item();
  console.set_cursor(20, 1);
  console.print_text("[" + std::string(item.bytes()) + "]");
}

void pause(services::Console& console, host::TickTimer& timer) {
  console.clear_screen();
  console.print_text("pause");
  const uint32_t before = timer.ticks();
  console.start_delay(2);
  while (console.delay_tick()) {
  }
  const uint32_t after = timer.ticks();
  console.set_cursor(2, 1);
  console.print_text("ticks " + std::to_string(after - before));
}

/// Byte b at row 1 + b / 32, column 1 + 2 * (b % 32).
void show_every_glyph(host::Display& display) {
  host::ScreenCells cells{};
  for (int byte = 0; byte < 256; ++byte) {
    cells[byte / 32][2 * (byte % 32)].character = static_cast<uint8_t>(byte);
  }
  display.show({display.columns(), cells, {10, 1}, false, 1});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  std::string failure;
  const auto terminal = host::open_terminal(failure);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 0;
  }
  if (mode == "glyphs") {
    show_every_glyph(*terminal);
    terminal->hand_back();
    return 0;
  }
  host::MonotonicTickTimer timer([&] { terminal->repaint_if_asked(); });
  services::ErrorChannel errors;
  services::TextStorage texts(errors);
  services::Console console(errors, texts, *terminal, *terminal, timer);
  try {
    if (mode == "input") {
      input(console);
    } else if (mode == "pause") {
      pause(console, timer);
    } else if (mode == "start") {
      console.print_text("here");
    }
  } catch (const services::KeyboardGone&) {
  }
  console.hand_back();
  return 0;
}
