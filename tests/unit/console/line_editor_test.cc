/*
 * Types into a whole console on fakes: keys are queued first, read_input_line edits and echoes
 * them until Enter, next_input_item hands over the line, and the fake display keeps the frames
 * shown. The first flag of read_input_line leaves out the "? " after the prompt, the second the
 * new line after Enter. A read needs its Enter in the queue, since a keyboard that runs out throws
 * KeyboardGone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/text/cp866_literal.h"
#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

using namespace std::string_view_literals;

constexpr host::Key kLeftArrow{0, host::kLeftArrowScanCode};
// CP866 has one byte for each letter, so the byte length of a prompt is also its width in columns:
// 20 here, 26 for the one below.
constexpr Cp866Literal kSourcePrompt{"Имя исходного файла "};
constexpr Cp866Literal kResultPrompt{"Имя результирующего файла "};

struct EditCase {
  const char* name;
  std::vector<host::Key> keys;  // Enter included
  std::string line;
  host::ScreenPosition cursor;  // at Enter, typing from row 1, column 1
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class LineEditing : public ::testing::TestWithParam<EditCase> {};

// No prompt, no "? ", no new line: row 1 shows exactly the echo.
TEST_P(LineEditing, KeysEditTheLineAndItsEcho) {
  const EditCase& c = GetParam();
  ConsoleRig rig;
  for (const host::Key key : c.keys) {
    rig.keyboard.press(key);
  }
  rig.console.read_input_line("", true, true);
  // The line is seen as an item, so the cases avoid leading blanks, commas and quotes, which the
  // item rules would take out.
  EXPECT_EQ(rig.console.next_input_item().bytes(), c.line);
  EXPECT_EQ(rig.row(1), c.line) << rig.screen();
  EXPECT_EQ(rig.display.cursor(), c.cursor) << rig.screen();
  EXPECT_EQ(rig.keyboard.keys_left(), 0u);
  // Ignored keys are silent, the byte 0x07 among them.
  EXPECT_EQ(rig.display.beeps(), 0);
}

// Some literals are split, as "\x1b" "d", because a hex escape takes in all the hex digits that
// follow it. The case with \x00 needs the sv suffix: as a plain C string it would end at that byte
// and the keys after "a" would be lost. A nonzero character outweighs the scan code, so backspace
// works with scan code 0x0E as well as 0, and 'a' with the left arrow's scan code is typed.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"EnterAtOnce", keys_of("\r"), "", at(1, 1)},
        EditCase{"Printable", keys_of("ab Z~\r"), "ab Z~", at(1, 6)},
        EditCase{"HighBytesUpToFE", keys_of("\x80\xE0\xFE\r"), "\x80\xE0\xFE", at(1, 4)},
        EditCase{"Backspace", keys_of("abc\b\bd\r"), "ad", at(1, 3)},
        EditCase{"BackspaceWithAnyScanCode",
                 keys_of("ab") + std::vector<host::Key>{{0x08, 0x0E}} + keys_of("\r"), "a",
                 at(1, 2)},
        EditCase{"LeftArrow", keys_of("abc") + std::vector{kLeftArrow} + keys_of("\r"), "ab",
                 at(1, 3)},
        EditCase{"EraseOnEmptyLineIsIgnored",
                 keys_of("\b") + std::vector{kLeftArrow} + keys_of("\x1bx\r"), "x", at(1, 2)},
        EditCase{"EraseEverythingThenRetype", keys_of("ab\b\b\bc\r"), "c", at(1, 2)},
        EditCase{"EscErasesAll",
                 keys_of("abc\x1b"
                         "d\r"),
                 "d", at(1, 2)},
        EditCase{"EscThenEnter", keys_of("abc\x1b\r"), "", at(1, 1)},
        EditCase{"OtherControlBytesIgnored",
                 keys_of("a\x00\x01\x07\t\n\x0B\x0C\x1A\x1C\x1F\xFF"
                         "b\r"sv),
                 "ab", at(1, 3)},
        EditCase{"KeysWithCharacterZeroIgnored",
                 keys_of("a") +
                     std::vector<host::Key>{{0, 0x3B},
                                            {0, 0x48},
                                            {0, 0x4D},
                                            {0, 0x50},
                                            {0, 0x47},
                                            {0, 0x4F},
                                            {0, 0x52},
                                            {0, 0x53},
                                            {0, 0}} +
                     keys_of("b\r"),
                 "ab", at(1, 3)},
        EditCase{"PrintableKeyWithLeftArrowScanCodeIsTyped",
                 std::vector<host::Key>{{'a', host::kLeftArrowScanCode}} + keys_of("\r"), "a",
                 at(1, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditorLimit, The256thCharacterIsDroppedAndBackspaceRemovesThe255th) {
  ConsoleRig rig;
  // The b is dropped as the 256th, so the backspace removes an a and 254 stay: 3 rows of 80 and 14
  // more, with the cursor in column 15.
  rig.keyboard.type(std::string(255, 'a') + "b\b\r");
  rig.console.read_input_line("", true, true);
  EXPECT_EQ(rig.console.next_input_item().bytes(), std::string(254, 'a'));
  // 255 characters fill rows 1 to 3 and 15 columns of row 4; the 255th is erased.
  EXPECT_EQ(rig.row(3), std::string(80, 'a')) << rig.screen();
  EXPECT_EQ(rig.row(4), std::string(14, 'a')) << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(4, 15)) << rig.screen();
  EXPECT_EQ(rig.display.beeps(), 0);
}

TEST(LineEditorLimit, KeysPastTheLimitAreAllDropped) {
  ConsoleRig rig;
  rig.keyboard.type(std::string(255, 'a') + "bcd\r");
  rig.console.read_input_line("", true, true);
  EXPECT_EQ(rig.console.next_input_item().bytes(), std::string(255, 'a'));
  // 255 is 3 times 80 plus 15, which puts the cursor in column 16 of row 4; the dropped b, c and d
  // do not move it.
  EXPECT_EQ(rig.display.cursor(), at(4, 16)) << rig.screen();
}

TEST(LineEditorErase, BackspaceCrossesBackOverTheRowBoundary) {
  ConsoleRig rig;
  rig.console.set_cursor(1, 79);
  // a and b take columns 79 and 80 and c goes to row 2; the two erases remove c and b, then Z
  // fills column 80 and the cursor wraps again.
  rig.keyboard.type("abc\b");
  rig.keyboard.press(kLeftArrow);
  rig.keyboard.type("Z\r");
  rig.console.read_input_line("", true, true);
  EXPECT_EQ(rig.console.next_input_item().bytes(), "aZ");
  EXPECT_EQ(rig.row(1), std::string(78, ' ') + "aZ") << rig.screen();
  EXPECT_EQ(rig.row(2), "") << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(2, 1)) << rig.screen();
}

TEST(LineEditorErase, CursorAfterErasingAcrossTheBoundaryIsInTheLastColumn) {
  ConsoleRig rig(40);
  rig.console.set_cursor(1, 40);
  // a fills column 40 and b goes to row 2, so the second backspace has to step up a row.
  rig.keyboard.type("ab\b\b\r");
  rig.console.read_input_line("", true, true);
  EXPECT_EQ(rig.display.cursor(), at(1, 40)) << rig.screen();
  EXPECT_EQ(rig.row(1), "") << rig.screen();
}

TEST(LineEditorErase, EscReturnsToWhereTypingBeganAfterWrapping) {
  for (const int columns : {80, 40}) {
    ConsoleRig rig(columns);
    rig.console.write_to_screen("Name? ");
    // Typing starts at column 7, so 80 columns take 74 letters on row 1 and 11 on row 2, and 40
    // columns take 34 and 11; Esc has to cross the wrap in both.
    rig.keyboard.type(std::string(static_cast<std::size_t>(columns) + 5, 'w') + "\x1b\r");
    rig.console.read_input_line("", true, true);
    EXPECT_EQ(rig.display.cursor(), at(1, 7)) << rig.screen();
    EXPECT_EQ(rig.row(1), "Name?") << rig.screen();
    EXPECT_EQ(rig.row(2), "") << rig.screen();
    EXPECT_EQ(rig.console.next_input_item().bytes(), "");
  }
}

TEST(LineEditorErase, EscAfterTheEchoScrolledReturnsToTheScrolledStart) {
  ConsoleRig rig;
  rig.console.set_cursor(24, 71);
  // Ten letters fill columns 71 to 80 of row 24 and move up to row 23 with the scroll, while the
  // other ten land on the new row 24, so Esc has to follow the start up one row.
  rig.keyboard.type(std::string(20, 'w') + "\x1b\r");
  rig.console.read_input_line("", true, true);
  // The echo scrolled the text area once: typing began at what is now row 23, column 71.
  EXPECT_EQ(rig.display.cursor(), at(23, 71)) << rig.screen();
  EXPECT_EQ(rig.row(23), "") << rig.screen();
  EXPECT_EQ(rig.row(24), "") << rig.screen();
}

TEST(PromptedInput, ConverterDialogueLaysOutBothPromptsAndNames) {
  ConsoleRig rig(80, at(17, 33));
  rig.keyboard.type("survey\rOUT\r");
  // Brings the cursor home from row 17, column 33, so that the prompts begin on row 1.
  rig.console.clear_screen();
  rig.console.read_input_line(kSourcePrompt, false, false);
  EXPECT_EQ(rig.console.next_input_item().bytes(), "survey");
  rig.console.read_input_line(kResultPrompt, false, false);
  EXPECT_EQ(rig.console.next_input_item().bytes(), "OUT");
  EXPECT_EQ(rig.row(1), std::string(kSourcePrompt.view()) + "? survey") << rig.screen();
  EXPECT_EQ(rig.row(2), std::string(kResultPrompt.view()) + "? OUT") << rig.screen();
  EXPECT_EQ(rig.display.cells()[0][22].character, 's');  // column 23
  EXPECT_EQ(rig.display.cells()[1][28].character, 'O');  // column 29
  EXPECT_EQ(rig.display.cursor(), at(3, 1)) << rig.screen();
}

TEST(PromptedInput, FlagsLeaveOutTheQuestionMarkAndTheNewLine) {
  ConsoleRig rig;
  rig.keyboard.type("x\ry\r");
  rig.console.read_input_line("P", true, false);
  EXPECT_EQ(rig.display.cursor(), at(2, 1));
  rig.console.read_input_line("Q", false, true);
  EXPECT_EQ(rig.row(1), "Px") << rig.screen();
  EXPECT_EQ(rig.row(2), "Q? y") << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(2, 5));
}

TEST(PromptedInput, PromptIsWrittenWithoutTheFitTest) {
  ConsoleRig rig;
  rig.console.set_cursor(1, 75);
  rig.keyboard.type("\r");
  rig.console.read_input_line("0123456789", false, true);
  // Six of the ten digits fit in columns 75 to 80; the prompt is split there rather than moved
  // whole to the next row.
  EXPECT_EQ(rig.row(1), std::string(74, ' ') + "012345") << rig.screen();
  EXPECT_EQ(rig.row(2), "6789?") << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(2, 7));
}

TEST(PromptedInput, ShowsATypingFrameBeforeEachKeyAndAPlainOneAfterEnter) {
  ConsoleRig rig;
  rig.keyboard.type("ab\r");
  rig.console.read_input_line("\x07>", true, false);
  const std::vector<fakes::ShownFrame>& frames = rig.display.frames();
  // Stops the test here if the count is off, as the indexing below needs all four: one frame
  // before each of three keys and one after Enter.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_TRUE(frames[0].typing);
  EXPECT_EQ(frames[0].cursor, at(1, 2));
  EXPECT_EQ(frames[0].beeps, 1);  // the prompt's beep, once
  EXPECT_TRUE(frames[1].typing);
  EXPECT_EQ(frames[1].cursor, at(1, 3));
  EXPECT_TRUE(frames[2].typing);
  EXPECT_EQ(frames[2].cursor, at(1, 4));
  EXPECT_FALSE(frames[3].typing);
  EXPECT_EQ(frames[3].cursor, at(2, 1));
  EXPECT_EQ(rig.display.beeps(), 1);
}

TEST(PromptedInput, KeyboardGoneEndsTheInput) {
  ConsoleRig rig;
  rig.keyboard.type("ab");
  // The two typed letters are not handed over as a line: without Enter the wait for a third key
  // ends in the exception.
  EXPECT_THROW(rig.console.read_input_line("", false, false), KeyboardGone);
}

TEST(PromptedInput, KeysAreTheKeyboardsOwn) {
  ConsoleRig rig;
  rig.keyboard.press({'q', 0x10});
  // The key comes back whole, scan code included.
  EXPECT_EQ(rig.console.wait_for_key(), (host::Key{'q', 0x10}));
  EXPECT_THROW(rig.console.wait_for_key(), KeyboardGone);
}

TEST(PromptedInput, HandBackShowsTheLastFrameWithTheScreenCursor) {
  ConsoleRig rig;
  rig.console.set_cursor(13, 10);
  rig.console.hand_back();
  EXPECT_TRUE(rig.display.handed_back());
  EXPECT_EQ(rig.display.cursor(), at(13, 10));
  EXPECT_FALSE(rig.display.frames().back().typing);
}

}  // namespace
}  // namespace services
