#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace host {

/// The charset the terminal speaks, as tables made once at the start: the bytes that show the
/// glyph of each CP866 byte, and, for a charset of one byte a character, the CP866 byte of each
/// byte typed.
class TerminalCharset {
 public:
  /// UTF-8: each glyph as the code page gives it.
  TerminalCharset();
  /// The charset of the locale that the environment names for LC_CTYPE (LC_ALL, LC_CTYPE,
  /// LANG). KOI8-R, KOI8-U, ISO-8859-5, CP1251 and CP866 (IBM866) are converted to through
  /// iconv, a glyph the charset lacks shown as "?"; UTF-8 for every other, the ASCII-only
  /// locales (C, POSIX) among them, whose terminal is most often a UTF-8 one elsewhere.
  static TerminalCharset of_locale();
  /// The tables for `codeset` as nl_langinfo(CODESET) names it, by the rules of `of_locale`.
  static TerminalCharset for_codeset(std::string_view codeset);
  /// One UTF-8 charset for every user that is given none.
  static const TerminalCharset& utf8();

  /// The most bytes a glyph takes.
  static constexpr std::size_t kMostGlyphBytes = 4;

  /// The bytes that show the glyph of CP866 `byte`; never a control byte of the charset.
  std::string_view glyph(uint8_t byte) const {
    return {glyphs_[byte].bytes.data(), glyphs_[byte].length};
  }
  /// The glyph's bytes written at `out`, which has room for kMostGlyphBytes; the end of them.
  char* put_glyph(char* out, uint8_t byte) const {
    std::memcpy(out, glyphs_[byte].bytes.data(), kMostGlyphBytes);
    return out + glyphs_[byte].length;
  }
  /// Whether typed characters come as UTF-8; otherwise one byte a character.
  bool is_utf8() const { return utf8_; }
  /// The CP866 byte of a byte typed from 80h up in a charset of one byte a character; 0 when
  /// the code page has no byte for it from 80h up.
  uint8_t cp866_of_typed(uint8_t byte) const { return typed_[byte]; }

 private:
  /// The tables of `charset`, an iconv name; UTF-8 where iconv does not know it.
  explicit TerminalCharset(const char* charset);

  struct Glyph {
    std::array<char, kMostGlyphBytes> bytes{};
    uint8_t length = 0;
  };
  std::array<Glyph, 256> glyphs_{};
  std::array<uint8_t, 256> typed_{};
  bool utf8_ = true;
};

}  // namespace host
