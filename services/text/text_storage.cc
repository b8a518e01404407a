#include "services/text/text_storage.h"

namespace services {

Text TextStorage::make(std::string_view bytes) {
  if (bytes.empty()) {
    return Text{};
  }
  charge(bytes.size());
  return Text(this, bytes);
}

}  // namespace services
