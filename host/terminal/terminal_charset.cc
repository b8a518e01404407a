/*
 * Builds the two lookup tables between CP866 and the terminal's charset. The locale's codeset name
 * is matched against a short list; a match converts the UTF-8 glyphs through iconv and fills the
 * table for typed bytes, and anything else keeps the UTF-8 tables. iconv is needed only during
 * construction, since later lookups read the arrays.
 */
#include "host/terminal/terminal_charset.h"

#include <clocale>
#include <cstring>
#include <optional>
#include <string>

#include <iconv.h>
#include <langinfo.h>

#include "host/code_page/cp866_glyphs.h"

namespace host {
namespace {

// The charsets with Cyrillic letters, as nl_langinfo(CODESET) names them.
constexpr const char* kCyrillicCharsets[] = {"KOI8-R", "KOI8-U", "ISO-8859-5",
                                             "CP1251", "IBM866", "CP866"};

/// One conversion through `converter`, reset before: the whole output, or nothing when iconv
/// refuses (a character the target lacks).
std::optional<std::string> convert(iconv_t converter, std::string input) {
  // The call with null buffers puts the descriptor back in its initial state, so a conversion that
  // failed before cannot affect this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char output[16];
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output;
  std::size_t out_left = sizeof output;
  // Output that does not fit in the 16 bytes fails here as well.
  if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    return std::nullopt;
  }
  return std::string(output, sizeof output - out_left);
}

bool has_control_byte(const std::string& bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

/// The code point of a whole UTF-8 character.
std::optional<char32_t> decode_utf8(const std::string& bytes) {
  if (bytes.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (bytes.size() != length) {
    return std::nullopt;
  }
  // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4. D0 B0
  // gives 10h, then 10h << 6 | 30h = 430h.
  char32_t code_point = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return code_point;
}

}  // namespace

TerminalCharset::TerminalCharset() {
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8;
    append_utf8(utf8, glyph_of(static_cast<uint8_t>(byte)));
    Glyph& glyph = glyphs_[byte];
    glyph.length = static_cast<uint8_t>(utf8.size());
    std::memcpy(glyph.bytes.data(), utf8.data(), utf8.size());
  }
}

// Delegating first fills `glyphs_` with UTF-8, which is both the input of the conversion below and
// the result that stays if either descriptor cannot be opened.
TerminalCharset::TerminalCharset(const char* charset) : TerminalCharset() {
  const iconv_t to_terminal = iconv_open(charset, "UTF-8");
  const iconv_t from_terminal = iconv_open("UTF-8", charset);
  if (to_terminal != reinterpret_cast<iconv_t>(-1) &&
      from_terminal != reinterpret_cast<iconv_t>(-1)) {
    utf8_ = false;
    for (int byte = 0; byte < 256; ++byte) {
      const std::optional<std::string> converted =
          convert(to_terminal, std::string(glyph(static_cast<uint8_t>(byte))));
      // The size limit keeps the copy below within the `bytes` array of the entry. An empty result
      // or one with a control byte, which the terminal would act on instead of showing, becomes
      // "?".
      const bool shows = converted && !converted->empty() && converted->size() <= kMostGlyphBytes &&
                         !has_control_byte(*converted);
      const std::string_view shown = shows ? std::string_view(*converted) : "?";
      Glyph& entry = glyphs_[byte];
      entry.length = static_cast<uint8_t>(shown.size());
      std::memcpy(entry.bytes.data(), shown.data(), shown.size());
    }
    // Entries below 80h stay 0, as `cp866_of_typed` is meant for bytes from 80h up.
    for (int byte = 0x80; byte < 256; ++byte) {
      const auto utf8 = convert(from_terminal, std::string(1, static_cast<char>(byte)));
      const auto code_point = utf8 ? decode_utf8(*utf8) : std::nullopt;
      const auto cp866 = code_point ? cp866_byte_of(*code_point) : std::nullopt;
      // A character whose CP866 byte lies below 80h is stored as 0 too, so 0 can only mean that
      // there is none.
      typed_[byte] = cp866 && *cp866 >= 0x80 ? *cp866 : 0;
    }
  }
  // Each descriptor is checked by itself, because one may have opened when the other did not.
  if (to_terminal != reinterpret_cast<iconv_t>(-1)) {
    iconv_close(to_terminal);
  }
  if (from_terminal != reinterpret_cast<iconv_t>(-1)) {
    iconv_close(from_terminal);
  }
}

TerminalCharset TerminalCharset::of_locale() {
  // Only asked for: the program's own locale stays as it was for everything else.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  // A failed `setlocale` changes nothing, so this return has no locale to restore.
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    return {};  // a locale that is not installed
  }
  // Copied before the locale is put back, because the string `nl_langinfo` returns may be
  // overwritten by a later `setlocale`.
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, before.c_str());
  return for_codeset(codeset);
}

// The comparison is exact, case included; a name spelled otherwise gets UTF-8.
TerminalCharset TerminalCharset::for_codeset(std::string_view codeset) {
  for (const char* cyrillic : kCyrillicCharsets) {
    if (codeset == cyrillic) {
      return TerminalCharset(cyrillic);
    }
  }
  return {};
}

// Built at the first call and shared from then on.
const TerminalCharset& TerminalCharset::utf8() {
  static const TerminalCharset charset;
  return charset;
}

}  // namespace host
