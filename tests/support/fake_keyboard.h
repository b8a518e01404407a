#pragma once

#include <deque>
#include <string_view>

#include "host/interfaces/keyboard.h"

namespace fakes {

/// A keyboard that gives scripted keys, then reports itself gone.
class FakeKeyboard : public host::Keyboard {
 public:
  std::optional<host::Key> wait_for_key() override;

  /// Each byte as a key with scan code 0.
  void type(std::string_view bytes);
  void press(host::Key key) { keys_.push_back(key); }
  void press_left_arrow() { press({0, host::kLeftArrowScanCode}); }
  std::size_t keys_left() const { return keys_.size(); }

 private:
  std::deque<host::Key> keys_;
};

}  // namespace fakes
