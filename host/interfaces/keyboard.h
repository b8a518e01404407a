#pragma once

#include <cstdint>
#include <optional>

namespace host {

/// A key as the PC keyboard service gives it: character byte and scan code.
struct Key {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr uint8_t kLeftArrowScanCode = 0x4B;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for the next key; keys typed earlier come first. Nothing when the keyboard is gone.
  virtual std::optional<Key> wait_for_key() = 0;
};

}  // namespace host
