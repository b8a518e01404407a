/*
 * Cuts one item out of an input line and says where the next begins, so a caller walks the line by
 * passing `next_position` back in. The text is a view into `line` and lives no longer than its
 * characters.
 */
#include "services/console/input_item.h"

namespace services {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

// Tab and line feed never come from the line editor, but count as blanks here too.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_blanks(std::string_view line, std::size_t position) {
  while (position < line.size() && is_blank(line[position])) {
    ++position;
  }
  return position;
}

}  // namespace

InputItem find_input_item(std::string_view line, std::size_t position) {
  position = skip_blanks(line, position);
  if (position >= line.size()) {
    // Reading past the end goes on giving empty items.
    return {{}, line.size()};
  }
  InputItem item{};
  if (line[position] == kQuote) {
    const std::size_t start = position + 1;
    const std::size_t close = line.find(kQuote, start);
    if (close == std::string_view::npos) {
      return {line.substr(start), line.size()};
    }
    item.text = line.substr(start, close - start);
    // From "a,b" ,c the item is a,b: the quote closes at 4, the blank is skipped and the comma at
    // 6 passed, so the next read starts at 7.
    position = skip_blanks(line, close + 1);
  } else {
    const std::size_t comma = line.find(kComma, position);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    item.text = line.substr(position, end - position);
    position = end;
  }
  if (position < line.size() && line[position] == kComma) {
    ++position;
  }
  item.next_position = position;
  return item;
}

}  // namespace services
