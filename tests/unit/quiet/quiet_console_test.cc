#include "host/quiet/quiet_console.h"

#include <gtest/gtest.h>

#include <string>

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"

namespace host {
namespace {

TEST(TypedKeyboard, GivesTheTypedKeysInOrderThenIsGone) {
  TypedKeyboard keyboard("a\r\xA0");
  EXPECT_EQ(keyboard.wait_for_key(), (Key{'a', 0}));
  EXPECT_EQ(keyboard.wait_for_key(), (Key{'\r', 0}));
  EXPECT_EQ(keyboard.wait_for_key(), (Key{0xA0, 0}));
  EXPECT_EQ(keyboard.wait_for_key(), std::nullopt);
  EXPECT_EQ(keyboard.wait_for_key(), std::nullopt);
}

// The console over the quiet devices: the names come out of the dialogue as typed, and the
// two-second pause runs through its 36 ticks at once.
TEST(QuietConsole, TakesTypedNamesAndPausesWithoutWaiting) {
  services::ErrorChannel errors;
  services::TextStorage texts{errors};
  QuietDisplay display;
  TypedKeyboard keyboard("1\r2\r");
  QuietTimer timer;
  services::Console console(errors, texts, display, keyboard, timer);
  console.clear_screen();
  console.read_input_line("? ", false, false);
  EXPECT_EQ(console.next_input_item().bytes(), "1");
  console.read_input_line("? ", false, false);
  EXPECT_EQ(console.next_input_item().bytes(), "2");

  const uint32_t before = timer.ticks();
  console.start_delay(2);
  int ticks = 1;
  while (console.delay_tick()) {
    ++ticks;
  }
  EXPECT_EQ(ticks, 36);
  EXPECT_EQ(timer.ticks() - before, 36u);
}

}  // namespace
}  // namespace host
