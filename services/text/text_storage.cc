#include "services/text/text_storage.h"

namespace services {

Text TextStorage::make(std::string_view bytes) {
  if (bytes.empty()) {
    return Text{};
  }
  charge(bytes.size());
  Text text;
  if (!text.store(bytes)) {
    no_memory_for(bytes.size());
  }
  text.storage_ = this;
  return text;
}

}  // namespace services
