/*
 * Translates between CP866 bytes and the characters they show as, and encodes code points as
 * UTF-8. One table of 256 entries, built at compile time from the low glyphs, plain ASCII, the
 * glyph of 7Fh and the high glyphs, serves both directions. A byte indexes it directly, while a
 * character is searched for in it, so a change to a glyph reaches both lookups.
 */
#include "host/code_page/cp866_glyphs.h"

#include <array>

namespace host {
namespace {

constexpr std::array<char16_t, 0x20> kLowGlyphs = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};

constexpr std::array<char16_t, 0x80> kHighGlyphs = {
    u'А',      u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О',
    u'П',      u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э',
    u'Ю',      u'Я', u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м',
    u'н',      u'о', u'п', u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗',
    u'╝',      u'╜', u'╛', u'┐', u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩',
    u'╦',      u'╠', u'═', u'╬', u'╧', u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘',
    u'┌',      u'█', u'▄', u'▌', u'▐', u'▀', u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш',
    u'щ',      u'ъ', u'ы', u'ь', u'э', u'ю', u'я', u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў',
    u'°',      u'∙', u'·', u'√', u'№', u'¤', u'■',
    u'\u00A0',  // no-break space
};

constexpr char16_t kDelGlyph = u'⌂';

constexpr std::array<char32_t, 256> make_table() {
  std::array<char32_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20) {
      table[byte] = kLowGlyphs[byte];
    } else if (byte < 0x7F) {
      table[byte] = static_cast<char32_t>(byte);
    } else if (byte == 0x7F) {
      table[byte] = kDelGlyph;
    } else {
      // The high glyphs count from 80h: byte F0h takes entry 70h, which is Ё.
      table[byte] = kHighGlyphs[byte - 0x80];
    }
  }
  return table;
}

constexpr std::array<char32_t, 256> kGlyphs = make_table();

}  // namespace

char32_t glyph_of(uint8_t byte) {
  // A uint8_t cannot exceed 255, so the index needs no range check.
  return kGlyphs[byte];
}

std::optional<uint8_t> cp866_byte_of(char32_t glyph) {
  // 00h shows as a blank too, but a typed blank is 20h.
  for (int byte = 1; byte < 256; ++byte) {
    if (kGlyphs[byte] == glyph) {
      return static_cast<uint8_t>(byte);
    }
  }
  // Code point 0 ends here as well, since no entry of the table holds it.
  return std::nullopt;
}

void append_utf8(std::string& out, char32_t code_point) {
  const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    // The lead byte carries the top five bits and the second the low six: А, U+0410, becomes D0h
    // 90h.
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // Four, six and six bits, highest first: ☺, U+263A, becomes E2h 98h BAh.
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

}  // namespace host
