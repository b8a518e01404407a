/*
 * Keys leave the queue in the order they entered it; an empty queue answers nullopt at once
 * instead of waiting.
 */
#include "tests/support/fake_keyboard.h"

namespace fakes {

std::optional<host::Key> FakeKeyboard::wait_for_key() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  const host::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void FakeKeyboard::type(std::string_view bytes) {
  for (const char byte : bytes) {
    keys_.push_back({static_cast<uint8_t>(byte), 0});
  }
}

}  // namespace fakes
