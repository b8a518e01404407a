#pragma once

#include <cstddef>
#include <string_view>

namespace services {

/// A constant text written in the source as UTF-8 and held as CP866 bytes, converted when the
/// program is compiled: ASCII and the Russian letters only, anything else does not compile.
template <std::size_t N>
class Cp866Literal {
 public:
  consteval Cp866Literal(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        bytes_[size_++] = static_cast<char>(lead);
        ++i;
        continue;
      }
      if ((lead & 0xE0) != 0xC0 || i + 2 >= N) {
        throw "only ASCII and Russian letters";
      }
      const unsigned code =
          ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      bytes_[size_++] = static_cast<char>(cp866_of(code));
      i += 2;
    }
  }

  constexpr std::string_view view() const { return {bytes_, size_}; }
  constexpr operator std::string_view() const { return view(); }

 private:
  static consteval unsigned cp866_of(unsigned code) {
    if (code >= 0x410 && code <= 0x42F)
      return code - 0x410 + 0x80;  // А-Я
    if (code >= 0x430 && code <= 0x43F)
      return code - 0x430 + 0xA0;  // а-п
    if (code >= 0x440 && code <= 0x44F)
      return code - 0x440 + 0xE0;  // р-я
    if (code == 0x401)
      return 0xF0;  // Ё
    if (code == 0x451)
      return 0xF1;  // ё
    throw "only ASCII and Russian letters";
  }

  char bytes_[N]{};
  std::size_t size_ = 0;
};

}  // namespace services
