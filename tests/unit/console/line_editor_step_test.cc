/*
 * Feeds hand-made keys to a LineEditor and compares its line with the cells and cursor of the
 * ScreenModel it echoes to. The prompt goes to the model before the editor is made, and erasing
 * must stop where the prompt ends. Enter stays out of the key tables because feed_all accepts only
 * keys that leave the editor editing; the table test feeds it last and checks that it changes
 * neither line nor cursor.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/console/line_editor.h"
#include "services/console/screen_model.h"
#include "tests/support/fake_display.h"
#include "tests/unit/console/console_rig.h"

// The line editor on its own, fed one key at a time over a screen model: what each key does to
// the line, the echo and the cursor, without the console around it.
namespace services {
namespace {

using Rows = std::vector<std::string>;

// The left arrow has character 0, so it is told by its scan code; a key with character 0 and scan
// code 0x48 is ignored.
constexpr host::Key kLeftArrow{0, host::kLeftArrowScanCode};
constexpr host::Key kEnter{0x0D, 0};

/// Feeds `keys` (no Enter among them), each of which must leave the editor editing.
void feed_all(LineEditor& editor, const std::vector<host::Key>& keys) {
  // A failed ASSERT returns from this helper alone: the keys after the failing one stay unfed, and
  // the calling test still runs its own checks.
  for (const host::Key key : keys) {
    ASSERT_EQ(editor.feed(key), LineEditor::Step::editing)
        << "key " << int{key.character} << "/" << int{key.scan_code};
  }
}

struct StepCase {
  const char* name;
  int columns;
  host::ScreenPosition start;
  std::string before;  // written to the screen before editing, as a prompt is
  std::vector<host::Key> keys;
  std::string line;
  Rows rows;  // rows 1 and 2 afterwards
  host::ScreenPosition cursor;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name;
}

class LineEditorSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(LineEditorSteps, EachKeyEditsTheLineAndItsEchoAtTheCursor) {
  const StepCase& c = GetParam();
  ScreenModel screen(c.columns, c.start);
  screen.write(c.before);
  LineEditor editor(screen);
  feed_all(editor, c.keys);
  // Taken before Enter is fed, so the failure messages show the state that the keys in the table
  // left.
  const std::string shown = fakes::dump_screen(screen.cells(), c.columns, screen.cursor());
  EXPECT_EQ(editor.line(), c.line);
  EXPECT_EQ(fakes::screen_rows(screen.cells(), c.columns, 1, 2), c.rows) << shown;
  EXPECT_EQ(screen.cursor(), c.cursor) << shown;
  EXPECT_EQ(editor.feed(kEnter), LineEditor::Step::done);
  EXPECT_EQ(editor.line(), c.line) << "Enter adds nothing";
  EXPECT_EQ(screen.cursor(), c.cursor) << "Enter echoes nothing";
}

// On one row the cursor ends just after prompt and line: "? " and "ad" take four columns, so it
// stands in column 5. In the 40-column cases typing from column 38 puts a, b and c in columns 38
// to 40 and d on row 2, so two backspaces bring the cursor back to column 40 of row 1. Rows lose
// their trailing blanks, hence "?" for the prompt "? ".
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorSteps,
    ::testing::Values(StepCase{"NothingTyped", 80, at(1, 1), "", {}, "", {"", ""}, at(1, 1)},
                      StepCase{"EchoFollowsThePrompt",
                               80,
                               at(1, 1),
                               "Name ? ",
                               keys_of("ab"),
                               "ab",
                               {"Name ? ab", ""},
                               at(1, 10)},
                      StepCase{"BackspaceAndLeftArrowEraseTheLast",
                               80,
                               at(1, 1),
                               "? ",
                               keys_of("abc\b") + std::vector{kLeftArrow} + keys_of("d"),
                               "ad",
                               {"? ad", ""},
                               at(1, 5)},
                      StepCase{"ErasingOnAnEmptyLeavesThePrompt",
                               80,
                               at(1, 1),
                               "? ",
                               keys_of("\b\x1b") + std::vector{kLeftArrow},
                               "",
                               {"?", ""},
                               at(1, 3)},
                      StepCase{"EscErasesTheWholeLineAndItsEcho",
                               80,
                               at(1, 1),
                               "? ",
                               keys_of("abcd\x1b"),
                               "",
                               {"?", ""},
                               at(1, 3)},
                      StepCase{"EchoWrapsAtTheRightEdge",
                               40,
                               at(1, 38),
                               "",
                               keys_of("abcd"),
                               "abcd",
                               {std::string(37, ' ') + "abc", "d"},
                               at(2, 2)},
                      StepCase{"ErasingStepsBackOverTheWrap",
                               40,
                               at(1, 38),
                               "",
                               keys_of("abcd\b\b"),
                               "ab",
                               {std::string(37, ' ') + "ab", ""},
                               at(1, 40)},
                      StepCase{
                          "ControlBytesAndFFAreIgnored",
                          80,
                          at(1, 1),
                          "",
                          keys_of("a\x01\x07\x09\x0A\x1F\xFF") + std::vector<host::Key>{{0, 0x48}},
                          "a",
                          {"a", ""},
                          at(1, 2)}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(LineEditor, OnlyEnterEndsTheLine) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int character = 0; character < 256; ++character) {
    ScreenModel screen(80, at(1, 1));
    LineEditor editor(screen);
    const LineEditor::Step step = editor.feed({static_cast<uint8_t>(character), 0});
    EXPECT_EQ(step == LineEditor::Step::done, character == 0x0D) << "character " << character;
  }
}

TEST(LineEditor, KeysPastTheLongestLineAreDroppedUnechoed) {
  ScreenModel screen(80, at(1, 1));
  LineEditor editor(screen);
  // The three extra keys must still return Step::editing, though they add nothing.
  feed_all(editor, keys_of(std::string(kMaxInputLineLength, 'k') + "xyz"));
  EXPECT_EQ(editor.line(), std::string(kMaxInputLineLength, 'k'));
  // 255 echoed from row 1, column 1: three whole rows and 15 more.
  EXPECT_EQ(fakes::screen_rows(screen.cells(), 80, 1, 5),
            (Rows{std::string(80, 'k'), std::string(80, 'k'), std::string(80, 'k'),
                  std::string(15, 'k'), ""}));
  EXPECT_EQ(screen.cursor(), at(4, 16));
  // The backspace takes off the 255th k, since the dropped x, y and z never entered the line.
  feed_all(editor, keys_of("\b"));
  EXPECT_EQ(editor.line(), std::string(kMaxInputLineLength - 1, 'k'))
      << "an erase makes room again";
}

}  // namespace
}  // namespace services
