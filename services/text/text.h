#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace services {

class TextStorage;

/// A text value: 0 to 32767 bytes of any value, positions from 1, with value semantics. Its bytes
/// are charged to the run's TextStorage while it lives; the empty value costs nothing.
class Text {
 public:
  Text() = default;
  /// A copy is charged again (error 14 when the storage is full); the source keeps its own bytes.
  Text(const Text& other);
  Text& operator=(const Text& other);
  /// A fresh value is taken over without copying: this value's bytes are released, and
  /// `other`'s, if it has any, become this value's.
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release_charged();
      if (other.storage_ != nullptr) {
        storage_ = other.storage_;
        other.storage_ = nullptr;
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
      }
    }
    return *this;
  }
  ~Text() { release_charged(); }

  std::string_view bytes() const { return bytes_; }
  operator std::string_view() const { return bytes_; }

 private:
  friend class TextStorage;
  /// Made only by the storage, which has charged the bytes.
  Text(TextStorage* storage, std::string_view bytes) : storage_(storage), bytes_(bytes) {}
  void release() noexcept;
  /// release() for a value with bytes; a value without storage has none.
  void release_charged() noexcept {
    if (storage_ != nullptr) {
      release();
    }
  }

  TextStorage* storage_ = nullptr;
  std::string bytes_;
};

inline constexpr int16_t kMaxTextLength = 32767;

}  // namespace services
