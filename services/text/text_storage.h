#pragma once

#include <cstddef>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text.h"

namespace services {

/// Error code of a full text storage.
inline constexpr int16_t kOutOfStringSpace = 14;

/// Room for two text values of the longest length and their join, far more than the few short
/// lines and fields a converter holds.
inline constexpr std::size_t kTextStorageBytes = 65536;

/// The one storage area of a run's text values. Every service that makes a text value makes it
/// here; when the area cannot hold it, or the system has no memory for its bytes, error 14 is
/// raised and nothing changes.
class TextStorage : public TextCharges {
 public:
  explicit TextStorage(ErrorChannel& errors, std::size_t capacity = kTextStorageBytes)
      : errors_(errors), capacity_(capacity) {}
  TextStorage(const TextStorage&) = delete;
  TextStorage& operator=(const TextStorage&) = delete;

  /// A new value holding `bytes` (at most 32767 of them).
  Text make(std::string_view bytes);

  /// `target = make(bytes)` in the room `target` already has: the new bytes are charged before
  /// the old are refunded, so a full storage raises 14 with `target` unchanged, as the
  /// assignment does. `bytes` may be part of `target`.
  void assign(Text& target, std::string_view bytes);
  /// assign of the one byte `character`, as a field scan sets the character under it: a value
  /// that holds one byte already takes the new one in place, when the room for charging it
  /// first is there.
  void assign_character(Text& target, char character) {
    if (target.storage_ == this && target.size_ == 1 && has_room(1)) {
      target.room_[0] = character;
      return;
    }
    assign_character_anew(target, character);
  }
  /// `more` charged and added to the end of `target`; a full storage raises 14 with `target`
  /// unchanged. `more` may be part of `target`.
  void append_to(Text& target, std::string_view more);

  /// Where `target` has room for `most` more bytes behind its own, grown when it has less; null,
  /// with nothing changed, when the system has no memory for it. Nothing is charged: a caller
  /// that found the storage's room writes there and keeps what it wrote by kept_behind.
  char* room_behind(Text& target, std::size_t most) {
    if (target.capacity_ - target.size_ < most && !target.grow_room(most)) [[unlikely]] {
      return nullptr;
    }
    return target.room_.get() + target.size_;
  }
  /// The `count` bytes written at room_behind added to `target` and charged; the storage has
  /// room for them.
  void kept_behind(Text& target, std::size_t count) {
    in_use_ += count;
    target.size_ += count;
    if (count != 0) {
      target.storage_ = this;
    }
  }

  std::size_t bytes_in_use() const { return in_use_; }
  /// Whether `count` more bytes could be charged without raising 14.
  bool has_room(std::size_t count) const { return count <= capacity_ - in_use_; }
  ErrorChannel& errors() { return errors_; }

 private:
  friend class Text;
  void charge(std::size_t count) {
    if (count > capacity_ - in_use_) {
      errors_.raise_error(kOutOfStringSpace);
    }
    in_use_ += count;
  }
  /// assign_character of a value that cannot take it in place, out of line: the character is
  /// passed as a value, not laid out in memory where a scan sets it.
  [[gnu::cold]] void assign_character_anew(Text& target, char character);
  /// The system had no memory for `count` bytes charged: they are refunded, and 14 raised.
  [[noreturn]] void no_memory_for(std::size_t count) {
    refund(count);
    errors_.raise_error(kOutOfStringSpace);
  }

  ErrorChannel& errors_;
  std::size_t capacity_;
};

inline void TextStorage::assign(Text& target, std::string_view bytes) {
  if (bytes.empty()) {
    target.release();
    return;
  }
  charge(bytes.size());
  TextCharges* const old_storage = target.storage_;
  const std::size_t old_size = target.size_;
  if (!target.store(bytes)) [[unlikely]] {
    no_memory_for(bytes.size());
  }
  if (old_storage != nullptr) {
    old_storage->refund(old_size);
  }
  target.storage_ = this;
}

inline void TextStorage::append_to(Text& target, std::string_view more) {
  if (target.storage_ == nullptr) {
    assign(target, more);
    return;
  }
  charge(more.size());
  if (!target.store_behind(more)) [[unlikely]] {
    no_memory_for(more.size());
  }
}

}  // namespace services
