/*
 * Feeds bytes as a terminal would send them and compares the keys that come out. Most of the
 * checks are rows of one table, run through decode, which plays bursts of bytes parted by silence
 * into a single decoder. The tests after the table drive the decoder by hand to see its state
 * between bytes, and to take every printable CP866 glyph there and back. A key is a character byte
 * and a scan code, with the character 0 for the left arrow.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/code_page/cp866_glyphs.h"

namespace host {

// Googletest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// The conversions to int make a failure show numbers, where a byte would print as a raw character.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "{" << int{key.character} << ", " << int{key.scan_code} << "}";
}

namespace {

constexpr Key kEsc{0x1B, 0};
constexpr Key kLeft{0, kLeftArrowScanCode};
constexpr Key kEnter{0x0D, 0};
constexpr Key kBackspace{0x08, 0};

Key character(uint8_t byte) {
  return {byte, 0};
}

struct DecodeCase {
  const char* name;
  // Each burst is fed whole and followed by silence, as a terminal sends a key's bytes together.
  std::vector<std::string> bursts;
  std::vector<Key> keys;
};

// One decoder lives through all the bursts, so whatever a burst leaves open meets the silence
// before the next one begins. With the bursts ESC [ 1 and D, the silence drops the open sequence
// and D then arrives as a plain letter.
std::vector<Key> decode(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const std::string& burst : bursts) {
    for (const char byte : burst) {
      decoder.feed(static_cast<uint8_t>(byte));
    }
    decoder.silence();
    // Keys are taken only after the whole burst, so the decoder has to hold several at once and
    // give them in the order typed.
    while (const auto key = decoder.take()) {
      keys.push_back(*key);
    }
  }
  return keys;
}

class KeyDecoderCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, GivesTheKeys) {
  EXPECT_EQ(decode(GetParam().bursts), GetParam().keys);
}

// Some literals are split because a hex escape takes in every hex digit after it: written in one
// piece, ESC and the letter a would be read as one number. In the broken UTF-8 case, D0 opens a
// two-byte character that a does not continue, so only D0 is lost. AF then continues nothing and
// is dropped, and b is kept.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderCases,
    testing::Values(
        DecodeCase{"printable", {"a Z~0"}, {{'a', 0}, {' ', 0}, {'Z', 0}, {'~', 0}, {'0', 0}}},
        DecodeCase{"enter_is_cr", {"\r"}, {kEnter}},
        DecodeCase{"line_feed_is_ctrl_j_not_enter", {"\r\n"}, {kEnter, character(0x0A)}},
        DecodeCase{"backspace_either_byte", {"\x7f\x08"}, {kBackspace, kBackspace}},
        DecodeCase{"tab_and_ctrl_c_pass_as_themselves", {"\t\x03"}, {{0x09, 0}, {0x03, 0}}},
        DecodeCase{"left_arrow_csi", {"\x1b[D"}, {kLeft}},
        DecodeCase{"left_arrow_ss3", {"\x1bOD"}, {kLeft}},
        DecodeCase{"lone_escape", {"\x1b"}, {kEsc}},
        DecodeCase{"escapes_apart", {"\x1b", "\x1b"}, {kEsc, kEsc}},
        DecodeCase{"escape_then_letter_apart", {"\x1b", "a"}, {kEsc, {'a', 0}}},
        DecodeCase{"alt_letter_ignored_keys_after_kept",
                   {"\x1b"
                    "xy"},
                   {{'y', 0}}},
        DecodeCase{"alt_backspace_ignored", {"\x1b\x7f\x1b\x08"}, {}},
        DecodeCase{"alt_enter_ignored", {"\x1b\r"}, {}},
        DecodeCase{"alt_cyrillic_ignored_whole", {"\x1bЖa"}, {{'a', 0}}},
        DecodeCase{"alt_escape_ignored", {"\x1b\x1b"}, {}},
        DecodeCase{"alt_left_arrow_ignored", {"\x1b\x1b[D\x1b\x1bOD"}, {}},
        DecodeCase{"alt_broken_utf8_frees_the_next_byte",
                   {"\x1b\xd0"
                    "a"},
                   {{'a', 0}}},
        DecodeCase{"other_arrows_swallowed", {"\x1b[A\x1b[B\x1b[C\x1bOA"}, {}},
        DecodeCase{"modified_left_arrow_swallowed", {"\x1b[1;5D"}, {}},
        DecodeCase{"function_keys_swallowed_whole",
                   {"\x1bOP\x1b[15~\x1b[24;2~\x1b[[A"
                    "x"},
                   {{'x', 0}}},
        DecodeCase{"delete_and_home_swallowed", {"\x1b[3~\x1b[H\x1b[1~"}, {}},
        DecodeCase{"sequence_broken_by_control_byte", {"\x1b[12\r"}, {kEnter}},
        DecodeCase{"sequence_cut_by_silence_is_dropped", {"\x1b[1", "D"}, {{'D', 0}}},
        DecodeCase{"cyrillic_as_cp866", {"ЯяЁё"}, {{0x9F, 0}, {0xEF, 0}, {0xF0, 0}, {0xF1, 0}}},
        DecodeCase{"box_drawing_as_cp866", {"╔═╗"}, {{0xC9, 0}, {0xCD, 0}, {0xBB, 0}}},
        DecodeCase{"characters_cp866_lacks_dropped", {"€a😀"}, {{'a', 0}}},
        DecodeCase{"glyphs_of_control_bytes_are_not_controls", {"♪←◘☺⌂"}, {}},
        DecodeCase{"broken_utf8_drops_the_character_only",
                   {"\xd0"
                    "a\xaf"
                    "b"},
                   {{'a', 0}, {'b', 0}}},
        DecodeCase{"overlong_and_surrogate_dropped",
                   {"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80"
                    "c"},
                   {{'c', 0}}},
        DecodeCase{"utf8_cut_by_escape", {"\xd0\x1b[D"}, {kLeft}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, WaitsForTheRestOfASequenceOnlyWhileOneIsOpen) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.in_sequence());
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.in_sequence());
  EXPECT_FALSE(decoder.take()) << "ESC alone is not yet a key";
  decoder.feed('[');
  decoder.feed('D');
  EXPECT_FALSE(decoder.in_sequence());
  EXPECT_EQ(decoder.take(), kLeft);
  // D0 90 is the UTF-8 of А: 10h shifted left by six bits, with 10h added, is U+0410, which CP866
  // has at 80h. The first byte alone leaves the decoder waiting, just as an ESC does.
  decoder.feed(0xD0);
  EXPECT_TRUE(decoder.in_sequence());
  decoder.feed(0x90);
  EXPECT_EQ(decoder.take(), character(0x80));
}

// The silence comes while a finished key waits to be taken; it must neither lose that key nor add
// another.
TEST(KeyDecoder, SilenceOutsideASequenceChangesNothing) {
  KeyDecoder decoder;
  decoder.feed('x');
  decoder.silence();
  EXPECT_EQ(decoder.take(), character('x'));
  EXPECT_FALSE(decoder.take());
}

// Goes from byte to glyph to UTF-8 and back to a byte. It starts at 20h because the glyphs of
// control bytes are not to come back as control keys. No silence is needed, since a character is
// complete at its last byte.
TEST(KeyDecoder, Utf8OfEveryPrintableGlyphTypesBackAsItsByte) {
  for (int byte = 0x20; byte < 256; ++byte) {
    if (byte == 0x7F) {
      continue;  // the DEL glyph is not typed as a key
    }
    std::string utf8;
    append_utf8(utf8, glyph_of(static_cast<uint8_t>(byte)));
    KeyDecoder decoder;
    for (const char part : utf8) {
      decoder.feed(static_cast<uint8_t>(part));
    }
    EXPECT_EQ(decoder.take(), (Key{static_cast<uint8_t>(byte), 0})) << "byte " << byte;
  }
}

}  // namespace
}  // namespace host
