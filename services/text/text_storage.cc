#include "services/text/text_storage.h"

#include <string>

namespace services {

Text TextStorage::make(std::string_view bytes) {
  if (bytes.empty()) {
    return Text{};
  }
  charge(bytes.size());
  return Text(this, bytes);
}

void TextStorage::append_own_bytes(Text& target, std::string_view more) {
  const std::string copy(more);
  append_to(target, copy);
}

}  // namespace services
