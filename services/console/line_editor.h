#pragma once

#include <cstddef>
#include <string>

#include "host/interfaces/keyboard.h"
#include "services/console/screen_model.h"

namespace services {

inline constexpr std::size_t kMaxInputLineLength = 255;

/// The line editor of prompted input, fed one key at a time: printable bytes are appended and
/// echoed, Backspace and Left arrow erase the last one, Esc erases all, Enter ends, the rest is
/// ignored. Echo and erasing go to `screen` at its cursor.
class LineEditor {
 public:
  enum class Step { editing, done };

  explicit LineEditor(ScreenModel& screen) : screen_(screen) {}

  Step feed(host::Key key);
  const std::string& line() const { return line_; }

 private:
  void append(char character);
  void erase_last();

  ScreenModel& screen_;
  std::string line_;
};

}  // namespace services
