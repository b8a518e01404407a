#include "services/text/text_operations.h"

#include <algorithm>
#include <cstring>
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

int16_t text_length(std::string_view text) { return static_cast<int16_t>(text.size()); }

namespace {
void check_joined_length(TextStorage& storage, std::size_t first, std::size_t second) {
  if (first + second > static_cast<std::size_t>(kMaxTextLength)) {
    storage.errors().raise_error(kStringTooLong);
  }
}
}  // namespace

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

std::strong_ordering compare_text(std::string_view first, std::string_view second) {
  const std::size_t common = std::min(first.size(), second.size());
  // memcmp compares as unsigned char, which is the byte order wanted.
  const int bytes = common == 0 ? 0 : std::memcmp(first.data(), second.data(), common);
  if (bytes != 0) {
    return bytes < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return first.size() <=> second.size();
}

std::partial_ordering compare_numbers(float first, float second) { return first <=> second; }

}  // namespace services
