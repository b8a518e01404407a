/*
 * Runs a table of names through shown_name and compares whole results. Printable UTF-8 passes
 * unchanged, while a control character or a byte that is not part of well-formed UTF-8 gives a
 * question mark.
 */
#include "command_line/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace command_line {
namespace {

TEST(ShownName, KeepsPrintableUtf8AndShowsTheRestAsQuestionMarks) {
  struct {
    std::string name;
    // A C1 control is well formed, so its two bytes give one mark; malformed bytes give one each,
    // as ED A0 80 gives three.
    std::string shown;
  } const cases[] = {
      {"survey.gpn", "survey.gpn"},
      {"My Survey/съёмка.gpn", "My Survey/съёмка.gpn"},
      {"-", "standard input"},
      {"./-", "./-"},
      {"a\tb\nc\x7F", "a?b?c?"},
      {"a\x1b[2Jb", "a?[2Jb"},
      {"\xC2\x80 \xC2\x9B \xC2\x9F \xC2\xA0", "? ? ? \xC2\xA0"},  // C1 controls; NBSP stays
      {"\xFF\xFE", "??"},                                         // never UTF-8
      {"\xC3", "?"},                                              // cut short
      {"\xC3(", "?("},                                            // no continuation byte
      {"\xC0\xAF", "??"},                                         // overlong "/"
      {"\xED\xA0\x80", "???"},                                    // a surrogate
      {"\xF4\x90\x80\x80", "????"},                               // past U+10FFFF
      {"\xF0\x9F\x93\x90", "\xF0\x9F\x93\x90"},                   // four bytes, well formed
  };
  for (const auto& c : cases) {
    // The second argument stands in for the exact name "-"; "./-" stays as it is.
    EXPECT_EQ(shown_name(c.name, "standard input"), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace command_line
