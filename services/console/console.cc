/*
 * Joins the screen model, keyboard, display and timer into the console operations. Output changes
 * the model first, then `show` passes its cells, cursor, beeps and changed rows to the display.
 * Input runs a line editor on the same model and keeps the finished line, from which items are
 * then taken one by one. Failures leave through the error channel as exceptions.
 */
#include "services/console/console.h"

#include <cstdlib>
#include <string>

#include "services/console/input_item.h"
#include "services/console/line_editor.h"
#include "services/console/number_text.h"
#include "services/console/print_zone.h"
#include "services/console/retrace_choice.h"

namespace services {
namespace {

constexpr std::string_view kQuestionMark = "? ";

// The cell array holds 80 columns; any mode that is not the 40-column one is taken as 80.
int screen_width(const host::Display& display) {
  return display.columns() == host::kNarrowScreenColumns ? host::kNarrowScreenColumns
                                                         : host::kWideScreenColumns;
}

}  // namespace

// Width, starting cursor and the retrace choice are settled here once; a later change of the
// environment has no effect.
Console::Console(ErrorChannel& errors, TextStorage& texts, host::Display& display,
                 host::Keyboard& keyboard, host::TickTimer& timer)
    : errors_(errors),
      texts_(texts),
      display_(display),
      keyboard_(keyboard),
      screen_(screen_width(display), display.cursor_at_start()),
      pause_(timer),
      waits_for_retrace_(
          choose_retrace_wait(std::getenv("CGASNOWCHK"), display.plain_colour_adapter())) {}

void Console::clear_screen() {
  screen_.clear();
  show(false);
}

void Console::read_input_line(std::string_view prompt, bool question_mark_off, bool stay_on_line) {
  input_line_.clear();
  // Items are read from the start of the new line, whatever was left unread of the old one.
  read_position_ = 0;
  screen_.write(prompt);
  if (!question_mark_off) {
    screen_.write(kQuestionMark);
  }
  LineEditor editor(screen_);
  do {
    // Shown before each wait, so the prompt and the echo of the last key are visible while the
    // keyboard is waited for.
    show(true);
  } while (editor.feed(wait_for_key()) == LineEditor::Step::editing);
  input_line_ = editor.line();
  if (!stay_on_line) {
    screen_.new_line();
  }
  show(false);
}

Text Console::next_input_item() {
  const InputItem item = find_input_item(input_line_, read_position_);
  Text value = texts_.make(item.text);
  // Moved on only after the text is made: if `make` throws, the same item is still the next one.
  read_position_ = item.next_position;
  return value;
}

void Console::set_cursor(std::optional<int16_t> row, std::optional<int16_t> column) {
  // Worked out on a copy, because `raise_error` throws and the cursor must then be where it was.
  host::ScreenPosition position = screen_.cursor();
  position.row = row.value_or(position.row);
  position.column = column.value_or(position.column);
  if (position.row < 1 || position.row > host::kScreenRows || position.column < 1 ||
      position.column > screen_.columns()) {
    errors_.raise_error(kIllegalFunctionCall);
  }
  screen_.move_to(position);
  show(false);
}

void Console::print_text(std::string_view text) {
  if (text.empty()) {
    return;
  }
  // At column 1 too: a text longer than a row always begins on the row below.
  if (screen_.cursor().column - 1 + static_cast<std::ptrdiff_t>(text.size()) > screen_.columns()) {
    // With 80 columns, 10 characters still fit from column 71 (70 + 10 = 80); with 11 the whole
    // text moves down.
    screen_.new_line();
  }
  screen_.write(text);
  show(false);
}

void Console::print_line_end() {
  screen_.new_line();
  show(false);
}

void Console::start_delay(double seconds) {
  const std::optional<uint32_t> ticks = pause_ticks(seconds);
  if (!ticks) {
    errors_.raise_error(kIllegalFunctionCall);
  }
  // One second is 18.2 ticks, so 18 are waited for.
  pause_.start(*ticks);
}

bool Console::delay_tick() {
  return pause_.tick();
}

void Console::write_to_screen(std::string_view bytes) {
  screen_.write(bytes);
  show(false);
}

void Console::print_number(int32_t value) {
  const std::string text = number_text(value);
  // The closing blank counts too: -5 needs three columns.
  if (screen_.cursor().column - 1 + static_cast<int>(text.size()) > screen_.columns()) {
    screen_.new_line();
  }
  screen_.write(text);
  show(false);
}

void Console::next_print_zone() {
  const std::optional<int> blanks =
      blanks_to_next_print_zone(screen_.cursor().column, screen_.columns());
  if (blanks) {
    // The blanks are written, not skipped over, so they wipe what the row held there.
    screen_.write(std::string(static_cast<std::size_t>(*blanks), ' '));
  } else {
    screen_.new_line();
  }
  show(false);
}

host::Key Console::wait_for_key() {
  const std::optional<host::Key> key = keyboard_.wait_for_key();
  if (!key) {
    throw KeyboardGone{};
  }
  return *key;
}

void Console::hand_back() {
  show(false);
  display_.hand_back();
}

// The two take calls empty the model's beep count and changed rows, so each is delivered once. An
// operation that changes the model without coming here leaves its changes to the next show.
void Console::show(bool typing) {
  display_.show({screen_.columns(), screen_.cells(), screen_.cursor(), typing, screen_.take_beeps(),
                 screen_.take_changed_rows(), waits_for_retrace_});
}

}  // namespace services
