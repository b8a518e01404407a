#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

/// The character a CP866 byte shows as on the PC screen: the PC glyphs for 00h-1Fh and 7Fh
/// (00h blank), ASCII for 20h-7Eh, the Cyrillic letters and box drawing for 80h-FFh. None of
/// them is a control character.
char32_t glyph_of(uint8_t byte);

/// The byte that shows as `glyph`, if CP866 has one; the blank is 20h.
std::optional<uint8_t> cp866_byte_of(char32_t glyph);

/// Appends the UTF-8 encoding of `code_point` (a Unicode scalar value).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace host
