#include "services/text/text_storage.h"

#include <functional>
#include <string>
#include <utility>

namespace services {

Text TextStorage::make(std::string_view bytes) {
  if (bytes.empty()) {
    return Text{};
  }
  charge(bytes.size());
  return Text(this, bytes);
}

Text TextStorage::append(Text&& value, std::string_view more) {
  if (value.storage_ == nullptr) {
    return make(more);
  }
  const std::less<const char*> before;
  const char* own = value.bytes_.data();
  if (!before(more.data(), own) && before(more.data(), own + value.bytes_.size())) {
    const std::string copy(more);  // `more` lies in the buffer that is about to grow
    return append(std::move(value), copy);
  }
  charge(more.size());
  Text result = std::move(value);
  result.bytes_.append(more);
  return result;
}

}  // namespace services
