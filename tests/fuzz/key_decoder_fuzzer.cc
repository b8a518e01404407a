// Arbitrary terminal input through the key decoder, and the keys it gives through the prompted
// input of the console, one dialogue after another until the keys run out.
//
// The first byte of an input is its moment of silence: wherever that byte comes again, nothing
// arrives in time instead of it. Its low bits also pick the screen width and the row the
// cursor starts on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/terminal/key_decoder.h"
#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_tick_timer.h"

namespace {

void check_key(const host::Key& key) {
  fuzzing::check(key.scan_code == 0 || key.scan_code == host::kLeftArrowScanCode,
                 "a key is a character or the Left arrow");
  fuzzing::check(key.scan_code == 0 || key.character == 0, "the Left arrow carries no character");
  fuzzing::check(key.character != 0x7F, "Delete comes as Backspace");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t silence = data[0];
  host::KeyDecoder decoder;
  fakes::FakeKeyboard keyboard;
  std::size_t keys = 0;
  const auto take_keys = [&] {
    while (const auto key = decoder.take()) {
      check_key(*key);
      keyboard.press(*key);
      ++keys;
    }
  };
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == silence) {
      decoder.silence();
      fuzzing::check(!decoder.in_sequence(), "silence ends every sequence");
    } else {
      decoder.feed(data[i]);
    }
    take_keys();
    fuzzing::check(keys <= i, "no byte gives more than one key of its own");
  }
  decoder.silence();
  take_keys();

  const int columns = (silence & 1) != 0 ? host::kNarrowScreenColumns : host::kWideScreenColumns;
  const host::ScreenPosition start{static_cast<int16_t>(1 + (silence >> 1) % host::kScreenRows), 1};
  services::ErrorChannel errors;
  services::TextStorage texts{errors};
  fakes::FakeDisplay display{columns, start};
  fakes::FakeTickTimer timer;
  services::Console console{errors, texts, display, keyboard, timer};
  try {
    for (;;) {
      console.read_input_line("Name", false, (silence & 2) != 0);
      const services::Text first = console.next_input_item();
      const services::Text second = console.next_input_item();
      console.print_text(first);
      console.print_text(second);
    }
  } catch (const services::KeyboardGone&) {
  }
  for (const fakes::ShownFrame& frame : display.frames()) {
    fuzzing::check(frame.cursor.row >= 1 && frame.cursor.row <= host::kScreenRows &&
                       frame.cursor.column >= 1 && frame.cursor.column <= columns,
                   "the cursor stays on the screen");
  }
  return 0;
}
