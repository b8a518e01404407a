#include "services/text/text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "services/text/text_storage.h"

namespace services {
namespace {

/// The least room a value is given: a data line and its fields fit without growing again.
constexpr std::size_t kLeastRoom = 64;

}  // namespace

Text::Text(const Text& other) {
  if (other.storage_ != nullptr && other.size_ != 0) {
    *this = static_cast<TextStorage*>(other.storage_)->make(other.bytes());
  }
}

Text& Text::operator=(const Text& other) {
  if (this != &other) {
    Text copy(other);  // may raise 14 before this value is touched
    *this = std::move(copy);
  }
  return *this;
}

Text::Text(Text&& other) noexcept
    : storage_(std::exchange(other.storage_, nullptr)),
      room_(std::move(other.room_)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

bool Text::grow_room(std::size_t more) {
  const std::size_t capacity = std::max({size_ + more, 2 * capacity_, kLeastRoom});
  std::unique_ptr<char[]> room(new (std::nothrow) char[capacity]);
  if (room == nullptr) {
    return false;
  }
  if (size_ != 0) {
    std::memcpy(room.get(), room_.get(), size_);
  }
  room_ = std::move(room);
  capacity_ = capacity;
  return true;
}

bool Text::store_in_larger_room(std::string_view kept, std::string_view more) {
  const std::size_t size = kept.size() + more.size();
  // Grown at least twofold, so that a value built a character at a time is copied seldom.
  const std::size_t capacity = std::max({size, 2 * capacity_, kLeastRoom});
  std::unique_ptr<char[]> room(new (std::nothrow) char[capacity]);
  if (room == nullptr) {
    return false;
  }
  if (!kept.empty()) {
    std::memcpy(room.get(), kept.data(), kept.size());
  }
  if (!more.empty()) {
    std::memcpy(room.get() + kept.size(), more.data(), more.size());
  }
  room_ = std::move(room);
  capacity_ = capacity;
  size_ = size;
  return true;
}

}  // namespace services
