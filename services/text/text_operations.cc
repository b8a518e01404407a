#include "services/text/text_operations.h"

#include <string>

#include "services/error/error_channel.h"

namespace services {

Text substring(TextStorage& storage, std::string_view text, int16_t start, int16_t count) {
  if (count < 0 || start < 1) {
    storage.errors().raise_error(kIllegalFunctionCall);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.size()) {
    return Text{};
  }
  return storage.make(text.substr(first, static_cast<std::size_t>(count)));
}

Text concatenate(TextStorage& storage, std::string_view first, std::string_view second) {
  check_joined_length(storage, first.size(), second.size());
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first).append(second);
  return storage.make(joined);
}

Text concatenate(TextStorage& storage, Text&& first, std::string_view second) {
  check_joined_length(storage, first.bytes().size(), second.size());
  return storage.append(std::move(first), second);
}

}  // namespace services
