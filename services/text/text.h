#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace services {

class TextStorage;

/// The count of bytes a run's TextStorage has charged, seen by the text values, so that a value
/// that lets its bytes go refunds them where it is, without a call.
class TextCharges {
 protected:
  TextCharges() = default;
  std::size_t in_use_ = 0;

 private:
  friend class Text;
  friend class TextStorage;
  void refund(std::size_t count) noexcept { in_use_ -= count; }
};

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
      // release(), not release_charged(): the size is left 0 either way, which the code that
      // fills the value next can count on.
      release();
      if (other.storage_ != nullptr) {
        // The buffers change places, so that the value taken over keeps its room and `other`
        // frees this one's.
        std::swap(storage_, other.storage_);
        std::swap(room_, other.room_);
        std::swap(capacity_, other.capacity_);
        std::swap(size_, other.size_);
      }
    }
    return *this;
  }
  ~Text() { release_charged(); }

  std::string_view bytes() const { return {room_.get(), size_}; }
  operator std::string_view() const { return bytes(); }

 private:
  friend class TextStorage;
  void release() noexcept {
    if (storage_ != nullptr) {
      storage_->refund(size_);
      storage_ = nullptr;
    }
    size_ = 0;
  }
  /// release() for a value with bytes; a value without storage has none.
  void release_charged() noexcept {
    if (storage_ != nullptr) {
      release();
    }
  }
  /// The value's bytes become `bytes`, not empty, which may lie in its own. The room it has is
  /// kept for the next bytes, as a line read over the one before or a field scanned again.
  /// False, with the value unchanged, when the system has no memory for a larger room.
  [[nodiscard]] bool store(std::string_view bytes) {
    if (bytes.size() > capacity_) [[unlikely]] {
      return store_in_larger_room({}, bytes);
    }
    move_bytes(room_.get(), bytes.data(), bytes.size());
    size_ = bytes.size();
    return true;
  }
  /// `more`, maybe part of the value's own bytes, added behind them, which are not empty; false
  /// as store gives it.
  [[nodiscard]] bool store_behind(std::string_view more) {
    if (more.empty()) {
      return true;  // its bytes may be none at all
    }
    if (size_ + more.size() > capacity_) [[unlikely]] {
      return store_in_larger_room(bytes(), more);
    }
    move_bytes(room_.get() + size_, more.data(), more.size());
    size_ += more.size();
    return true;
  }
  /// memmove, without a library call for the few bytes a line or a field has: each piece is
  /// loaded before any is stored, so the two may overlap.
  static void move_bytes(char* to, const char* from, std::size_t count) {
    if (count > 32) {
      std::memmove(to, from, count);
    } else if (count >= 16) {
      move_ends<16>(to, from, count);
    } else if (count >= 8) {
      move_ends<8>(to, from, count);
    } else if (count >= 4) {
      move_ends<4>(to, from, count);
    } else if (count > 0) {
      const char first = from[0];
      const char middle = from[count / 2];
      const char last = from[count - 1];
      to[0] = first;
      to[count / 2] = middle;
      to[count - 1] = last;
    }
  }
  /// The first and the last `kPiece` bytes of `count`, from `kPiece` to twice as many: together
  /// they are all of them.
  template <std::size_t kPiece>
  static void move_ends(char* to, const char* from, std::size_t count) {
    std::array<char, kPiece> head;
    std::array<char, kPiece> tail;
    std::memcpy(head.data(), from, kPiece);
    std::memcpy(tail.data(), from + count - kPiece, kPiece);
    std::memcpy(to, head.data(), kPiece);
    std::memcpy(to + count - kPiece, tail.data(), kPiece);
  }
  /// Room for `more` bytes behind the value's own, its bytes kept; false as store gives it.
  [[nodiscard, gnu::cold]] bool grow_room(std::size_t more);
  /// `kept` followed by `more` in a new room, copied before the old room goes: both may lie there.
  /// False, with nothing changed, when the room cannot be had.
  [[nodiscard]] bool store_in_larger_room(std::string_view kept, std::string_view more);

  TextCharges* storage_ = nullptr;  // the TextStorage that charged the bytes
  std::unique_ptr<char[]> room_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

inline constexpr int16_t kMaxTextLength = 32767;

}  // namespace services
