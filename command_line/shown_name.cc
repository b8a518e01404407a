/*
 * Makes a file name fit to print on one line of a terminal. shown_name walks the name from the
 * front, asks utf8_length how many bytes the next character takes, and copies it or puts "?" in
 * its place.
 */
#include "command_line/shown_name.h"

#include <cstddef>
#include <cstdint>

namespace command_line {
namespace {

constexpr std::string_view kStandardStream = "-";
constexpr char kShownInstead = '?';

// The length of the well-formed UTF-8 character at the front of `bytes`, or 0.
std::size_t utf8_length(std::string_view bytes) {
  // The caller must pass at least one byte: the first is read without a check.
  const auto lead = static_cast<uint8_t>(bytes[0]);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0u) != 0x80u) {
      return 0;
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  // Indexed by length, the least code that needs that many bytes. E0 80 80 decodes to 0, below
  // 0x800, so it is refused as overlong.
  constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < kLeast[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool is_control(std::string_view character) {
  const auto lead = static_cast<uint8_t>(character[0]);
  if (character.size() == 1) {
    return lead < 0x20 || lead == 0x7F;
  }
  // U+0080 to U+009F are C2 80 to C2 9F.
  return character.size() == 2 && lead == 0xC2 && static_cast<uint8_t>(character[1]) < 0xA0;
}

}  // namespace

std::string shown_name(std::string_view name, std::string_view stream) {
  if (name == kStandardStream) {
    return std::string(stream);
  }
  std::string shown;
  while (!name.empty()) {
    const std::size_t length = utf8_length(name);
    // A malformed sequence costs one byte, and reading resumes at the next: the bytes 61 C3 28
    // become "a?(".
    const std::string_view character = name.substr(0, length == 0 ? 1 : length);
    if (length == 0 || is_control(character)) {
      shown += kShownInstead;
    } else {
      shown += character;
    }
    name.remove_prefix(character.size());
  }
  return shown;
}

}  // namespace command_line
