#include "services/text/text.h"

#include <utility>

#include "services/text/text_storage.h"

namespace services {

Text::Text(const Text& other) {
  if (other.storage_ != nullptr && !other.bytes_.empty()) {
    *this = other.storage_->make(other.bytes_);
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
    : storage_(std::exchange(other.storage_, nullptr)), bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

void Text::release() noexcept {
  if (storage_ != nullptr) {
    storage_->refund(bytes_.size());
    storage_ = nullptr;
  }
  bytes_.clear();
}

}  // namespace services
