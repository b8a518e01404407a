/*
 * Checks what write_to_screen does with raw bytes: which are drawn, which move the cursor, clear
 * or beep, and when rows scroll. A table writes one string from a chosen start and compares the
 * cursor and selected rows; separate tests cover attributes, clearing, scrolling, frames and the
 * starting cursor. Those on scrolling full screens call fill_rows first, which gives rows their
 * own letters, such as B on row 2, X on row 24 and Y on row 25, so a row that moved is known by
 * its letter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

struct WriterCase {
  // Becomes part of the test's name, so it must be unique in the table and use only ASCII letters,
  // digits or underscores.
  const char* name;
  int columns;
  host::ScreenPosition start;
  std::string bytes;
  host::ScreenPosition cursor;
  // An empty list leaves the rows unchecked, as in most cursor moves, where the cursor is the
  // result.
  std::vector<std::pair<int, std::string>> rows;  // rows to check, without trailing blanks
};

class ScreenWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(ScreenWriter, ActsOnControlBytesAndPlacesEveryOtherByte) {
  const WriterCase& c = GetParam();
  ConsoleRig rig(c.columns);
  rig.console.set_cursor(c.start.row, c.start.column);
  rig.console.write_to_screen(c.bytes);
  EXPECT_EQ(rig.display.cursor(), c.cursor) << rig.screen();
  for (const auto& [row, text] : c.rows) {
    EXPECT_EQ(rig.row(row), text) << "row " << row << "\n" << rig.screen();
  }
}

// Exactly one row of text for each width: the byte that fills the last column already moves the
// cursor to the next row.
const std::string k80(80, 'x');
const std::string k40(40, 'x');

// A tab writes blanks up to column 9, 17 and so on: one from column 8, eight from column 9. From
// column 79 two blanks fill the row and X lands at (2, 1). Byte 0x0B homes the cursor without
// erasing, so it takes the tab's eight blanks to wipe out abcdef. Right and left cross row ends,
// but right stays at the end of rows 24 and 25 instead of scrolling, and down stops at row 24. The
// string that begins with a zero byte needs its explicit length, or it would end up empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenWriter,
    ::testing::Values(
        WriterCase{"LowBytesAreGlyphs",
                   80,
                   at(1, 1),
                   std::string("\x00\x01\x06\x08\x0E\x1B", 6),
                   at(1, 7),
                   {{1, std::string("\x00\x01\x06\x08\x0E\x1B", 6)}}},
        WriterCase{"HighBytesAreGlyphs",
                   80,
                   at(1, 1),
                   "\x7F\x80\xA0\xFE\xFF",
                   at(1, 6),
                   {{1, "\x7F\x80\xA0\xFE\xFF"}}},
        WriterCase{"BeepWritesNothing", 80, at(1, 1), "a\x07z", at(1, 3), {{1, "az"}}},
        WriterCase{"TabFromColumn1", 80, at(1, 1), "\tX", at(1, 10), {{1, "        X"}}},
        WriterCase{
            "TabFromColumn8IsOneBlank", 80, at(1, 1), "1234567\tX", at(1, 10), {{1, "1234567 X"}}},
        WriterCase{
            "TabFromColumn9", 80, at(1, 1), "12345678\tX", at(1, 18), {{1, "12345678        X"}}},
        WriterCase{"TabBlanksWrap", 80, at(1, 79), "\tX", at(2, 2), {{2, "X"}}},
        WriterCase{"TabBlanksOverwrite", 80, at(1, 1), "abcdef\x0B\t", at(1, 9), {{1, ""}}},
        WriterCase{"LineFeedAndReturnBothStartANewLine",
                   80,
                   at(1, 1),
                   "ab\ncd\rX",
                   at(3, 2),
                   {{1, "ab"}, {2, "cd"}, {3, "X"}}},
        WriterCase{"HomeByte", 80, at(5, 5), "\x0BZ", at(1, 2), {{1, "Z"}}},
        WriterCase{"ClearByte", 80, at(3, 1), "abc\x0C", at(1, 1), {{3, ""}}},
        WriterCase{"RightMoves", 80, at(1, 5), "\x1C", at(1, 6), {}},
        WriterCase{"RightFromLastColumn", 80, at(1, 80), "\x1C", at(2, 1), {}},
        WriterCase{"RightFromLastColumnOfRow23", 80, at(23, 80), "\x1C", at(24, 1), {}},
        WriterCase{"RightStaysAtEndOfRow24", 80, at(24, 80), "\x1C", at(24, 80), {}},
        WriterCase{"RightStaysAtEndOfRow25", 80, at(25, 80), "\x1C", at(25, 80), {}},
        WriterCase{"RightFromLastColumnNarrow", 40, at(1, 40), "\x1C", at(2, 1), {}},
        WriterCase{"LeftMoves", 80, at(1, 5), "\x1D", at(1, 4), {}},
        WriterCase{"LeftFromColumn1", 80, at(2, 1), "\x1D", at(1, 80), {}},
        WriterCase{"LeftFromColumn1Narrow", 40, at(2, 1), "\x1D", at(1, 40), {}},
        WriterCase{"LeftFromRow25", 80, at(25, 1), "\x1D", at(24, 80), {}},
        WriterCase{"LeftStaysAtHome", 80, at(1, 1), "\x1D", at(1, 1), {}},
        WriterCase{"UpMoves", 80, at(25, 3), "\x1E", at(24, 3), {}},
        WriterCase{"UpStaysOnRow1", 80, at(1, 3), "\x1E", at(1, 3), {}},
        WriterCase{"DownMoves", 80, at(23, 5), "\x1F", at(24, 5), {}},
        WriterCase{"DownStaysOnRow24", 80, at(24, 5), "\x1F", at(24, 5), {}},
        WriterCase{"DownStaysOnRow25", 80, at(25, 5), "\x1F", at(25, 5), {}},
        WriterCase{"MovesWriteNothing",
                   80,
                   at(2, 2),
                   "\x1C\x1D\x1E\x1F",
                   at(2, 2),
                   {{1, ""}, {2, ""}, {3, ""}}},
        WriterCase{"FullRowLeavesCursorOnNextRow", 80, at(1, 1), k80, at(2, 1), {{1, k80}}},
        WriterCase{"FullRowNarrow", 40, at(1, 1), k40, at(2, 1), {{1, k40}}},
        WriterCase{"WrapContinuesOnNextRow",
                   40,
                   at(1, 39),
                   "abcd",
                   at(2, 3),
                   {{1, std::string(38, ' ') + "ab"}, {2, "cd"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes sample the low, plain and high glyphs, which land in the first three cells of row 1.
TEST(ScreenWriterCells, EveryWrittenCellHasTheNormalAttribute) {
  ConsoleRig rig;
  rig.console.write_to_screen("\x01z\xFF");
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(rig.display.cells()[0][column].attribute, host::kNormalAttribute);
  }
}

TEST(ScreenWriterCells, ClearScreenBlanksAll25RowsInTheNormalAttribute) {
  ConsoleRig rig;
  rig.fill_rows();
  rig.console.set_cursor(25, 80);
  rig.console.clear_screen();
  EXPECT_EQ(rig.display.cursor(), at(1, 1));
  for (const auto& row : rig.display.cells()) {
    for (const host::Cell& cell : row) {
      // ASSERT stops at the first wrong cell; a failed clear could otherwise report up to 2000
      // cells, each with the whole screen.
      ASSERT_EQ(cell, host::Cell{}) << rig.screen();
    }
  }
}

// The text area is rows 1 to 24; row 25 never moves.
class Scrolling : public ::testing::TestWithParam<std::string> {};

// The old row 1 is lost, B moves up to row 1 and X to row 23, and row 24 comes up blank. From row
// 25 the result is the same, with the cursor going back up to row 24.
TEST_P(Scrolling, NewLineOnRow24Or25ScrollsRows1To24AndLandsOnRow24) {
  for (const int16_t from_row : {24, 25}) {
    // Each start row needs a fresh rig, because the scroll has shifted the rows of the previous
    // one.
    ConsoleRig rig;
    rig.fill_rows();
    rig.console.set_cursor(from_row, 1);
    rig.console.write_to_screen(GetParam());
    EXPECT_EQ(rig.display.cursor(), at(24, 1)) << rig.screen();
    EXPECT_EQ(rig.row(1), std::string(79, 'B')) << rig.screen();
    EXPECT_EQ(rig.row(23), std::string(79, 'X')) << rig.screen();
    EXPECT_EQ(rig.row(24), "") << rig.screen();
    EXPECT_EQ(rig.row(25), std::string(79, 'Y')) << rig.screen();
  }
}

INSTANTIATE_TEST_SUITE_P(ByLineEndByte, Scrolling, ::testing::Values("\n", "\r"));

// fill_rows writes 79 letters, so Z takes the free last column of row 25. It is placed before the
// wrap scrolls the rows above, and the wrap then behaves like a line feed on that row.
TEST(ScreenWriterWrap, WrapOnRow25ScrollsTheTextAreaAndLeavesRow25) {
  ConsoleRig rig;
  rig.fill_rows();
  rig.console.set_cursor(25, 80);
  rig.console.write_to_screen("Z");
  EXPECT_EQ(rig.display.cursor(), at(24, 1)) << rig.screen();
  EXPECT_EQ(rig.row(25), std::string(79, 'Y') + "Z") << rig.screen();
  EXPECT_EQ(rig.row(24), "") << rig.screen();
  EXPECT_EQ(rig.row(1), std::string(79, 'B')) << rig.screen();
}

// The 40 a's fill row 24 and their wrap scrolls them to row 23. The b's do the same and push them
// on to row 22, which leaves a blank row 24 for c.
TEST(ScreenWriterWrap, TextPastRow24ScrollsAsItGoes) {
  ConsoleRig rig(40);
  rig.console.set_cursor(24, 1);
  rig.console.write_to_screen(std::string(40, 'a') + std::string(40, 'b') + "c");
  EXPECT_EQ(rig.display.cursor(), at(24, 2)) << rig.screen();
  EXPECT_EQ(rig.row(22), std::string(40, 'a')) << rig.screen();
  EXPECT_EQ(rig.row(23), std::string(40, 'b')) << rig.screen();
  EXPECT_EQ(rig.row(24), "c") << rig.screen();
}

// A frame belongs to a whole call, not to a byte: letters, new line and both beeps of the first
// write share one. The second write checks that the beep count starts again from zero.
TEST(ScreenFrames, EachOperationShowsOneFrameWithItsBeeps) {
  ConsoleRig rig;
  // Comparing with an earlier count keeps the check independent of frames shown before the write.
  const int before = rig.display.frames_shown();
  rig.console.write_to_screen("a\x07\x07\nb");
  ASSERT_EQ(rig.display.frames_shown(), before + 1);
  EXPECT_EQ(rig.display.frames().back().beeps, 2);
  EXPECT_FALSE(rig.display.frames().back().typing);
  rig.console.write_to_screen("c");
  EXPECT_EQ(rig.display.frames().back().beeps, 0);
}

// Row and column are clamped separately: (-3, 81) becomes (1, 80), and at 40 columns (30, 99)
// becomes (25, 40).
struct StartCase {
  int columns;
  host::ScreenPosition found;
  host::ScreenPosition used;
};

class StartCursor : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartCursor, IsTakenFromTheDisplayClampedIntoTheScreen) {
  const StartCase& c = GetParam();
  ConsoleRig rig(c.columns, c.found);
  EXPECT_EQ(rig.console.cursor(), c.used);
  EXPECT_EQ(rig.display.frames_shown(), 0);  // nothing is written at the start
  // Proves that output really goes to the clamped position. At (25, 80) the Q also wraps and
  // scrolls the text area, but row 25 stays in place, so the Q is still found there.
  rig.console.write_to_screen("Q");
  EXPECT_EQ(rig.display.cells()[c.used.row - 1][c.used.column - 1].character, 'Q') << rig.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartCursor,
    ::testing::Values(StartCase{80, at(13, 20), at(13, 20)}, StartCase{80, at(25, 80), at(25, 80)},
                      StartCase{80, at(0, 0), at(1, 1)}, StartCase{80, at(-3, 81), at(1, 80)},
                      StartCase{40, at(30, 99), at(25, 40)}, StartCase{40, at(7, 40), at(7, 40)}));

TEST(ScreenWidth, FollowsTheDisplayMode) {
  EXPECT_EQ(ConsoleRig(80).console.columns(), 80);
  EXPECT_EQ(ConsoleRig(40).console.columns(), 40);
}

}  // namespace
}  // namespace services
