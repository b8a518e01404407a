#include "host/dos_files/folded_names.h"

#include <cstdint>

#include "host/code_page/cp866_glyphs.h"

namespace host {
namespace {

// The small Cyrillic letters of CP866 in Unicode: а to я stand 20h above А to Я; ё, є, ї and ў
// stand 50h above Ё, Є, Ї and Ў.
char32_t capital_of(char32_t letter) {
  if (letter >= U'а' && letter <= U'я') {
    return letter - 0x20;
  }
  if (letter == U'ё' || letter == U'є' || letter == U'ї' || letter == U'ў') {
    return letter - 0x50;
  }
  return letter;
}

bool continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string folded_name(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte >= 'a' && byte <= 'z') {
      folded.push_back(static_cast<char>(byte - 'a' + 'A'));
      continue;
    }
    // Each letter folded here is two bytes in UTF-8, the first D0h or D1h.
    if ((byte == 0xD0 || byte == 0xD1) && i + 1 < utf8.size() &&
        continuation(static_cast<uint8_t>(utf8[i + 1]))) {
      const auto next = static_cast<uint8_t>(utf8[i + 1]);
      append_utf8(folded, capital_of(static_cast<char32_t>(((byte & 0x1F) << 6) | (next & 0x3F))));
      ++i;
      continue;
    }
    folded.push_back(utf8[i]);
  }
  return folded;
}

}  // namespace host
