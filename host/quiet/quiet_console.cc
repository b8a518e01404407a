/*
 * Hands out the typed keys in order, then nullopt on every later call.
 */
#include "host/quiet/quiet_console.h"

namespace host {

std::optional<Key> TypedKeyboard::wait_for_key() {
  if (next_ == keys_.size()) {
    return std::nullopt;
  }
  return Key{.character = static_cast<uint8_t>(keys_[next_++]), .scan_code = 0};
}

}  // namespace host
