#pragma once

#include <cstddef>
#include <string_view>

#include "services/error/error_channel.h"
#include "services/text/text.h"

namespace services {

/// Room for two text values of the longest length and their join, far more than the few short
/// lines and fields a converter holds.
inline constexpr std::size_t kTextStorageBytes = 65536;

/// The one storage area of a run's text values. Every service that makes a text value makes it
/// here; when the area cannot hold it, error 14 is raised and nothing changes.
class TextStorage {
 public:
  explicit TextStorage(ErrorChannel& errors, std::size_t capacity = kTextStorageBytes)
      : errors_(errors), capacity_(capacity) {}
  TextStorage(const TextStorage&) = delete;
  TextStorage& operator=(const TextStorage&) = delete;

  /// A new value holding `bytes` (at most 32767 of them).
  Text make(std::string_view bytes);
  /// `value` with `more` appended in place; `more` may be part of `value`.
  Text append(Text&& value, std::string_view more);

  std::size_t bytes_in_use() const { return in_use_; }
  ErrorChannel& errors() { return errors_; }

 private:
  friend class Text;
  void charge(std::size_t count);
  void refund(std::size_t count) noexcept { in_use_ -= count; }

  ErrorChannel& errors_;
  std::size_t capacity_;
  std::size_t in_use_ = 0;
};

/// Error code of a full text storage.
inline constexpr int16_t kOutOfStringSpace = 14;

}  // namespace services
