/*
 * Checks where console output starts, where the cursor ends up and which cells change. The layout
 * tests build a ConsoleRig of the case's width, place the cursor with set_cursor, make the console
 * calls under test and compare the rig's display with expected positions; the tables hold the
 * cases on either side of a limit. Positions are 1-based (row, column), while the arrays from
 * cells() are 0-based, hence the subtractions of one. ReportLayout chains number, zone and line
 * end to check that the pieces fit together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "services/console/number_text.h"
#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

// A text stays on its row when column - 1 + length is at most the width. From column 20 of 80, 61
// bytes give 19 + 61 = 80 and fit; 62 give 81, so the text starts on row 2 and leaves the cursor
// in column 63.
struct PrintTextCase {
  int columns;
  int16_t column;  // on row 1
  // At least 1, because the test overwrites the first byte.
  int length;
  host::ScreenPosition text_start;
  host::ScreenPosition cursor;
};

class PrintText : public ::testing::TestWithParam<PrintTextCase> {};

TEST_P(PrintText, StartsOnTheNextRowOnlyWhenTheTextWouldPassTheRightEdge) {
  const PrintTextCase& c = GetParam();
  ConsoleRig rig(c.columns);
  rig.console.set_cursor(1, c.column);
  std::string text(static_cast<std::size_t>(c.length), 't');
  // The marker differs from the filler, so the cell check cannot mistake a later byte of the text
  // for its start.
  text.front() = '<';
  rig.console.print_text(text);
  EXPECT_EQ(rig.display.cells()[c.text_start.row - 1][c.text_start.column - 1].character, '<')
      << rig.screen();
  EXPECT_EQ(rig.display.cursor(), c.cursor) << rig.screen();
}

// A text longer than a whole row moves down even from column 1: 81 bytes start on row 2, fill its
// 80 columns and put the last byte on row 3, so the cursor ends at (3, 2).
INSTANTIATE_TEST_SUITE_P(Cases, PrintText,
                         ::testing::Values(PrintTextCase{80, 1, 80, at(1, 1), at(2, 1)},
                                           PrintTextCase{80, 1, 81, at(2, 1), at(3, 2)},
                                           PrintTextCase{80, 20, 61, at(1, 20), at(2, 1)},
                                           PrintTextCase{80, 20, 62, at(2, 1), at(2, 63)},
                                           PrintTextCase{80, 10, 71, at(1, 10), at(2, 1)},
                                           PrintTextCase{80, 10, 72, at(2, 1), at(2, 73)},
                                           PrintTextCase{80, 80, 1, at(1, 80), at(2, 1)},
                                           PrintTextCase{40, 1, 40, at(1, 1), at(2, 1)},
                                           PrintTextCase{40, 1, 41, at(2, 1), at(3, 2)},
                                           PrintTextCase{40, 20, 22, at(2, 1), at(2, 23)}));

// Filling column 80 already moves the cursor to (2, 1). The line end does not absorb that wrap but
// makes a further new line, which leaves row 2 empty.
TEST(PrintTextLines, FullRowThenLineEndMovesOneRowFurther) {
  ConsoleRig rig;
  rig.console.print_text(std::string(80, 'a'));
  rig.console.print_line_end();
  EXPECT_EQ(rig.display.cursor(), at(3, 1)) << rig.screen();
  EXPECT_EQ(rig.row(2), "") << rig.screen();
}

// The start comes from the rig and not from set_cursor, because an accepted set_cursor shows a
// frame of its own and would spoil the count of zero. In column 80 a single stray byte would wrap
// to row 6.
TEST(PrintTextLines, EmptyTextWritesAndMovesNothing) {
  ConsoleRig rig(80, at(5, 80));
  rig.console.print_text("");
  EXPECT_EQ(rig.console.cursor(), at(5, 80));
  EXPECT_EQ(rig.display.frames_shown(), 0);
}

// A and B take columns 20 and 21, the tab writes three blanks and C follows them. The line feed
// starts row 14, where the beep after D takes no cell, and the final line end moves to row 15.
TEST(PrintTextLines, ControlBytesActAsTheWriterSays) {
  ConsoleRig rig;
  rig.console.set_cursor(13, 20);
  rig.console.print_text("AB\tC\nD\x07");
  rig.console.print_line_end();
  // The tab from column 22 reaches the tab column 25.
  EXPECT_EQ(rig.row(13), std::string(19, ' ') + "AB   C") << rig.screen();
  EXPECT_EQ(rig.row(14), "D") << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(15, 1)) << rig.screen();
  EXPECT_EQ(rig.display.beeps(), 1);
}

struct SetCursorCase {
  int columns;
  // An empty row or column keeps that coordinate of the cursor, which the rig starts at (3, 3).
  std::optional<int16_t> row;
  std::optional<int16_t> column;
  int code;  // 0: accepted
  // For a rejected position this is the start again: a failing call must not move one coordinate
  // before it finds the other one bad.
  host::ScreenPosition cursor;
};

class SetCursor : public ::testing::TestWithParam<SetCursorCase> {};

TEST_P(SetCursor, AcceptsPositionsOnTheScreenAndRaises5ForOthersChangingNothing) {
  const SetCursorCase& c = GetParam();
  ConsoleRig rig(c.columns, at(3, 3));
  // raised_code gives 0 when nothing is raised, so one comparison covers accepted and rejected
  // positions.
  EXPECT_EQ(raised_code([&] { rig.console.set_cursor(c.row, c.column); }), c.code);
  EXPECT_EQ(rig.console.cursor(), c.cursor);
  // An accepted call shows a frame even if the cursor stays put, as when both coordinates are left
  // out.
  EXPECT_EQ(rig.display.frames_shown(), c.code == 0 ? 1 : 0);
  EXPECT_EQ(rig.row(3), "") << "set_cursor writes nothing";
}

constexpr std::nullopt_t kLeftOut = std::nullopt;

// The column limit follows the width in use, so 41 is rejected at 40 columns. Row 25 is accepted
// although it lies outside the scrolling text. A coordinate that is given is checked even when the
// other is left out, as in the cases with row 30 alone and column 0 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetCursor,
    ::testing::Values(
        SetCursorCase{80, 13, 10, 0, at(13, 10)}, SetCursorCase{80, 25, 1, 0, at(25, 1)},
        SetCursorCase{80, 25, 80, 0, at(25, 80)}, SetCursorCase{80, 1, 1, 0, at(1, 1)},
        SetCursorCase{40, 1, 40, 0, at(1, 40)}, SetCursorCase{80, kLeftOut, 7, 0, at(3, 7)},
        SetCursorCase{80, 9, kLeftOut, 0, at(9, 3)},
        SetCursorCase{80, kLeftOut, kLeftOut, 0, at(3, 3)}, SetCursorCase{80, 0, 1, 5, at(3, 3)},
        SetCursorCase{80, 26, 1, 5, at(3, 3)}, SetCursorCase{80, -1, 1, 5, at(3, 3)},
        SetCursorCase{80, 1, 0, 5, at(3, 3)}, SetCursorCase{80, 1, 81, 5, at(3, 3)},
        SetCursorCase{40, 1, 41, 5, at(3, 3)}, SetCursorCase{80, 10, 81, 5, at(3, 3)},
        SetCursorCase{80, 26, 10, 5, at(3, 3)}, SetCursorCase{80, kLeftOut, 0, 5, at(3, 3)},
        SetCursorCase{80, 30, kLeftOut, 5, at(3, 3)}));

// The line has to be set before the failing call, since the channel keeps the line that was
// current when the error was raised.
TEST(SetCursorError, RecordsTheCurrentLine) {
  ConsoleRig rig;
  rig.errors.set_current_line(20);
  EXPECT_EQ(raised_code([&] { rig.console.set_cursor(26, 1); }), 5);
  EXPECT_EQ(rig.errors.error_code(), 5);
  EXPECT_EQ(rig.errors.error_line(), 20);
}

// The sign position is a blank for zero and positive values, so 7 and -7 both give three
// characters.
struct NumberCase {
  int32_t value;
  std::string text;
};

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsSignDigitsAndABlank) {
  EXPECT_EQ(number_text(GetParam().value), GetParam().text);
}

// INT32_MIN is a case of its own because its magnitude, 2147483648, does not fit in an int32_t:
// negating it in that type would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, NumberText,
                         ::testing::Values(NumberCase{0, " 0 "}, NumberCase{7, " 7 "},
                                           NumberCase{53, " 53 "}, NumberCase{9999, " 9999 "},
                                           NumberCase{-7, "-7 "}, NumberCase{-120, "-120 "},
                                           NumberCase{INT32_MAX, " 2147483647 "},
                                           NumberCase{INT32_MIN, "-2147483648 "}));

// The trailing blank counts towards the width. 53 becomes four characters, which just fit from
// column 77 of 80; from column 78 the number moves to row 2, although its sign position and digits
// alone would still fit.
struct PrintNumberCase {
  int columns;
  int16_t column;
  int32_t value;
  host::ScreenPosition text_start;
  host::ScreenPosition cursor;
};

class PrintNumber : public ::testing::TestWithParam<PrintNumberCase> {};

TEST_P(PrintNumber, StartsOnTheNextRowWhenItWouldPassTheRightEdge) {
  const PrintNumberCase& c = GetParam();
  ConsoleRig rig(c.columns);
  rig.console.set_cursor(1, c.column);
  rig.console.print_number(c.value);
  const std::string text = number_text(c.value);
  // row_text keeps trailing blanks, so the comparison includes the blank behind the digits.
  const std::string shown =
      rig.display.row_text(c.text_start.row)
          .substr(static_cast<std::size_t>(c.text_start.column) - 1, text.size());
  EXPECT_EQ(shown, text) << rig.screen();
  EXPECT_EQ(rig.display.cursor(), c.cursor) << rig.screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintNumber,
                         ::testing::Values(PrintNumberCase{80, 1, 0, at(1, 1), at(1, 4)},
                                           PrintNumberCase{80, 1, 9999, at(1, 1), at(1, 7)},
                                           PrintNumberCase{80, 77, 53, at(1, 77), at(2, 1)},
                                           PrintNumberCase{80, 78, 53, at(2, 1), at(2, 5)},
                                           PrintNumberCase{80, 80, 0, at(2, 1), at(2, 4)},
                                           PrintNumberCase{40, 37, 53, at(1, 37), at(2, 1)},
                                           PrintNumberCase{40, 38, -5, at(1, 38), at(2, 1)},
                                           PrintNumberCase{40, 39, -5, at(2, 1), at(2, 4)}));

// Zones start every 14 columns: 1, 15, 29, 43 and 57 at width 80, 1 and 15 at width 40. A cursor
// already on a start still moves on, so 15 goes to 29. From 57, or from 15 at width 40, a new line
// is made instead: the next start would be 71 or 29, with ten or twelve columns left in the row.
struct ZoneCase {
  int columns;
  int16_t column;
  host::ScreenPosition cursor;
};

class NextPrintZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(NextPrintZone, WritesBlanksToTheNextZoneOrMakesANewLine) {
  const ZoneCase& c = GetParam();
  ConsoleRig rig(c.columns);
  // The fill lets written blanks be told from cells that were left alone.
  rig.console.write_to_screen(std::string(static_cast<std::size_t>(c.columns) - 1, '#'));
  rig.console.set_cursor(1, c.column);
  rig.console.next_print_zone();
  EXPECT_EQ(rig.display.cursor(), c.cursor) << rig.screen();
  // Blanks are written over what was there; a new line writes nothing.
  std::string expected = std::string(static_cast<std::size_t>(c.columns) - 1, '#');
  // A target on row 1 means blanks from the old column up to, but not including, the new one: from
  // column 4 to 15 that is 11 blanks at string indexes 3 to 13.
  if (c.cursor.row == 1) {
    expected.replace(static_cast<std::size_t>(c.column) - 1,
                     static_cast<std::size_t>(c.cursor.column - c.column),
                     static_cast<std::size_t>(c.cursor.column - c.column), ' ');
  }
  // The fill stops short of the last column, which stays blank.
  EXPECT_EQ(rig.display.row_text(1), expected + " ") << rig.screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, NextPrintZone,
                         ::testing::Values(ZoneCase{80, 1, at(1, 15)}, ZoneCase{80, 4, at(1, 15)},
                                           ZoneCase{80, 14, at(1, 15)}, ZoneCase{80, 15, at(1, 29)},
                                           ZoneCase{80, 29, at(1, 43)}, ZoneCase{80, 43, at(1, 57)},
                                           ZoneCase{80, 56, at(1, 57)}, ZoneCase{80, 57, at(2, 1)},
                                           ZoneCase{80, 70, at(2, 1)}, ZoneCase{80, 80, at(2, 1)},
                                           ZoneCase{40, 1, at(1, 15)}, ZoneCase{40, 14, at(1, 15)},
                                           ZoneCase{40, 15, at(2, 1)}, ZoneCase{40, 30, at(2, 1)}));

struct ReportCase {
  int columns;
  int32_t line;
  int32_t code;
};

class ReportLayout : public ::testing::TestWithParam<ReportCase> {};

// The trap statement's report: line number, next zone, error code, line end.
TEST_P(ReportLayout, CodeDigitsBeginAtColumn16WhateverTheLineNumber) {
  const ReportCase& c = GetParam();
  ConsoleRig rig(c.columns);
  rig.console.set_cursor(5, 1);
  rig.console.print_number(c.line);
  rig.console.next_print_zone();
  rig.console.print_number(c.code);
  rig.console.print_line_end();
  const std::string line_digits = std::to_string(c.line);
  const std::string code_digits = std::to_string(c.code);
  std::string expected = " " + line_digits;
  expected.resize(15, ' ');
  expected += code_digits;
  EXPECT_EQ(rig.row(5), expected) << rig.screen();
  // rig.row leaves out trailing blanks, so the blank behind the code is looked up in the cells:
  // for 53 at index 17, which is column 18.
  EXPECT_EQ(rig.display.cells()[4][15 + code_digits.size()].character, ' ');
  EXPECT_EQ(rig.display.cursor(), at(6, 1)) << rig.screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportLayout,
                         ::testing::Values(ReportCase{80, 0, 53}, ReportCase{80, 1, 62},
                                           ReportCase{80, 99, 5}, ReportCase{80, 9999, 255},
                                           ReportCase{40, 0, 53}, ReportCase{40, 20, 76},
                                           ReportCase{40, 9999, 62}));

// The report is written on row 24 but read on row 23, because its own line end moves it up.
TEST(ReportLayoutScroll, OnRow24TheLineEndScrolls) {
  ConsoleRig rig;
  rig.console.set_cursor(24, 1);
  rig.console.print_number(0);
  rig.console.next_print_zone();
  rig.console.print_number(53);
  rig.console.print_line_end();
  EXPECT_EQ(rig.row(23), " 0" + std::string(13, ' ') + "53") << rig.screen();
  EXPECT_EQ(rig.display.cursor(), at(24, 1)) << rig.screen();
}

}  // namespace
}  // namespace services
