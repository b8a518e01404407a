#pragma once

#include <cstddef>
#include <string_view>

namespace services {

struct InputItem {
  std::string_view text;
  std::size_t next_position;  // where the read goes on, behind the item and its comma
};

/// The item of `line` from `position` on: leading blanks passed over; a double-quoted text up to
/// the closing quote (or the end), blanks after it passed over; else up to the first comma,
/// blanks inside and at its end kept. A comma behind the item is passed over.
InputItem find_input_item(std::string_view line, std::size_t position);

}  // namespace services
