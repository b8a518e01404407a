#include "services/console/line_editor.h"

namespace services {
namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0xFE;

bool is_left_arrow(host::Key key) {
  return key.character == 0 && key.scan_code == host::kLeftArrowScanCode;
}

}  // namespace

LineEditor::Step LineEditor::feed(host::Key key) {
  if (key.character >= kFirstPrintable && key.character <= kLastPrintable) {
    append(static_cast<char>(key.character));
  } else if (key.character == kBackspace || is_left_arrow(key)) {
    erase_last();
  } else if (key.character == kEscape) {
    while (!line_.empty()) {
      erase_last();
    }
  } else if (key.character == kEnter) {
    return Step::done;
  }
  return Step::editing;
}

void LineEditor::append(char character) {
  // The key past the limit is dropped without a signal.
  if (line_.size() >= kMaxInputLineLength) {
    return;
  }
  line_.push_back(character);
  screen_.write(std::string_view(&character, 1));
}

void LineEditor::erase_last() {
  if (line_.empty()) {
    return;
  }
  line_.pop_back();
  // Step back onto the character and blank it; the cursor stays there, where writing the blank
  // and stepping back again would leave it.
  screen_.cursor_left();
  screen_.blank_at_cursor();
}

}  // namespace services
