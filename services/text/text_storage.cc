/*
 * Charges a new value's bytes before it stores them.
 */
#include "services/text/text_storage.h"

namespace services {

void TextStorage::assign_character_anew(Text& target, char character) {
  assign(target, {&character, 1});
}

Text TextStorage::make(std::string_view bytes) {
  if (bytes.empty()) {
    return Text{};
  }
  charge(bytes.size());
  Text text;
  if (!text.store(bytes)) {
    no_memory_for(bytes.size());
  }
  // Set last, so that when store fails only no_memory_for refunds the charge.
  text.storage_ = this;
  return text;
}

}  // namespace services
