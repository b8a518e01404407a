/*
 * Joins two texts in a temporary string and charges only the result.
 */
#include "services/text/text_operations.h"

#include <string>

namespace services {

Text concatenate(TextStorage& storage, std::string_view first, std::string_view second) {
  // 32767 bytes and 1 more raise 15.
  check_joined_length(storage, first.size(), second.size());
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first).append(second);
  return storage.make(joined);
}

}  // namespace services
