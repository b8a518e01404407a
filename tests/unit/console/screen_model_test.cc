/*
 * Writes bytes to a ScreenModel and checks the cells, the cursor, the beeps and the marks on
 * changed rows that come of it. Rows 1 to 24 scroll as the text area, while row 25 stays put in a
 * scroll. take_beeps and take_changed_rows hand over what has gathered since the last call and
 * reset it. Tables cover the single rules, and a random run looks for changes that go unmarked.
 */
#include "services/console/screen_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fake_display.h"
#include "tests/unit/console/console_rig.h"

namespace services {
namespace {

using Rows = std::vector<std::string>;

/// The whole screen as rows without trailing blanks: `top` from row `first`, every other row
/// blank.
Rows screen_with(int first, const Rows& top) {
  Rows rows(host::kScreenRows);
  // `top` must end by row 25, as the index is not checked.
  for (std::size_t i = 0; i < top.size(); ++i) {
    rows[static_cast<std::size_t>(first - 1) + i] = top[i];
  }
  return rows;
}

struct ModelCase {
  const char* name;
  int columns;
  host::ScreenPosition start;
  std::string bytes;
  int first_row;  // where `rows` begin; all other rows are blank
  Rows rows;
  host::ScreenPosition cursor;
  int beeps;
};

void PrintTo(const ModelCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenModelWrite : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ScreenModelWrite, LeavesTheScreenAndCursorAsTheTranscriptShows) {
  const ModelCase& c = GetParam();
  ScreenModel model(c.columns, c.start);
  model.write(c.bytes);
  const std::string shown = fakes::dump_screen(model.cells(), c.columns, model.cursor());
  // All 25 rows are compared, so a stray change of text on another row fails the case too.
  EXPECT_EQ(fakes::screen_rows(model.cells(), c.columns, 1, host::kScreenRows),
            screen_with(c.first_row, c.rows))
      << shown;
  EXPECT_EQ(model.cursor(), c.cursor) << shown;
  EXPECT_EQ(model.take_beeps(), c.beeps);
  EXPECT_EQ(model.take_beeps(), 0) << "taken beeps are gone";
}

// \r and \n each start a new line. From row 23, "a\rb\nc\rd" puts a on 23 and b on 24; the next
// two new lines each scroll, so a ends on row 21 and d on row 24. From row 25 a new line scrolls
// rows 1 to 24 and goes on at row 24. Tab stops are eight columns apart: after "ab" the tab blanks
// columns 3 to 8 and c lands in column 9.
INSTANTIATE_TEST_SUITE_P(
    Transcripts, ScreenModelWrite,
    ::testing::Values(
        ModelCase{"WrapsAtTheRightEdgeOf40Columns",
                  40,
                  at(1, 1),
                  std::string(45, 'a'),
                  1,
                  {std::string(40, 'a'), "aaaaa"},
                  at(2, 6),
                  0},
        ModelCase{"TheLastColumnSendsTheCursorToTheNextRow",
                  80,
                  at(3, 75),
                  "abcdef",
                  3,
                  {std::string(74, ' ') + "abcdef"},
                  at(4, 1),
                  0},
        ModelCase{"NewLinesOnRow24ScrollRowsOneTo24",
                  80,
                  at(23, 1),
                  "a\rb\nc\rd",
                  21,
                  {"a", "b", "c", "d"},
                  at(24, 2),
                  0},
        ModelCase{"ANewLineOnRow25ScrollsTheRowsAboveAndKeepsRow25",
                  80,
                  at(25, 1),
                  "z\ry",
                  24,
                  {"y", "z"},
                  at(24, 2),
                  0},
        ModelCase{"TheLastCellOfRow25ScrollsTheRowsAbove",
                  80,
                  at(25, 80),
                  "qr",
                  24,
                  {"r", std::string(79, ' ') + "q"},
                  at(24, 2),
                  0},
        ModelCase{
            "TabFillsBlanksToTheNextStop", 80, at(1, 1), "ab\tc", 1, {"ab      c"}, at(1, 10), 0},
        ModelCase{"TabNearTheEdgeWrapsLikeItsBlanks", 80, at(1, 79), "\tx", 2, {"x"}, at(2, 2), 0},
        ModelCase{"HomeKeepsTheCells", 80, at(5, 5), "abc\x0B", 5, {"    abc"}, at(1, 1), 0},
        ModelCase{"ClearBlanksEverything", 80, at(5, 5), "abc\x0C", 1, {}, at(1, 1), 0},
        ModelCase{"BeepsAreCountedAndPlaceNothing",
                  80,
                  at(1, 1),
                  "a\x07\x07"
                  "b",
                  1,
                  {"ab"},
                  at(1, 3),
                  2},
        ModelCase{"CursorRightWrapsToTheNextRow", 80, at(1, 80), "\x1C", 1, {}, at(2, 1), 0},
        ModelCase{"CursorRightStopsAtTheEndOfRow24", 80, at(24, 80), "\x1C", 1, {}, at(24, 80), 0},
        ModelCase{"CursorLeftWrapsToTheRowAbove", 40, at(3, 1), "\x1D", 1, {}, at(2, 40), 0},
        ModelCase{"CursorLeftStopsAtTheHomePosition", 80, at(1, 1), "\x1D", 1, {}, at(1, 1), 0},
        ModelCase{"CursorUpStopsAtRow1", 80, at(1, 7), "\x1E", 1, {}, at(1, 7), 0},
        ModelCase{"CursorUpLeavesRow25", 80, at(25, 7), "\x1E", 1, {}, at(24, 7), 0},
        ModelCase{"CursorDownStopsAtRow24", 80, at(24, 7), "\x1F", 1, {}, at(24, 7), 0},
        ModelCase{"CursorDownNeverReachesRow25", 80, at(25, 7), "\x1F", 1, {}, at(25, 7), 0}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

struct StartCase {
  int columns;
  host::ScreenPosition asked;
  host::ScreenPosition start;
};

TEST(ScreenModel, TheStartIsClampedIntoTheScreen) {
  for (const StartCase& c :
       {StartCase{80, at(0, 0), at(1, 1)}, StartCase{80, at(-3, 5), at(1, 5)},
        StartCase{40, at(30, 100), at(25, 40)}, StartCase{80, at(12, 80), at(12, 80)}}) {
    // Row and column are clamped each on its own: (-3, 5) becomes (1, 5), and (30, 100) on 40
    // columns becomes (25, 40).
    EXPECT_EQ(ScreenModel(c.columns, c.asked).cursor(), c.start)
        << c.asked.row << ", " << c.asked.column << " on " << c.columns << " columns";
  }
}

TEST(ScreenModel, BlankAtCursorBlanksThatCellAloneAndTheCursorStays) {
  ScreenModel model(80, at(1, 1));
  model.write("abc");
  model.move_to(at(1, 2));
  model.blank_at_cursor();
  EXPECT_EQ(fakes::screen_rows(model.cells(), 80, 1, 1), Rows{"a c"});
  EXPECT_EQ(model.cursor(), at(1, 2));
  // Cells are indexed from 0, so this is row 1, column 2; a blanked cell equals a default one.
  EXPECT_EQ(model.cells()[0][1], host::Cell{});
}

struct DamageCase {
  const char* name;
  host::ScreenPosition start;
  std::string bytes;
  std::vector<int> rows;  // marked as changed
};

TEST(ScreenModel, MarksTheRowsItsBytesChanged) {
  // Rows 1 to 24, the ones a scroll marks; row 25 is added to the copy below for the cases that
  // mark it too.
  std::vector<int> text_rows(24);
  std::iota(text_rows.begin(), text_rows.end(), 1);
  std::vector<int> all_rows = text_rows;
  all_rows.push_back(25);
  // The models start blank, so the scroll by "\r", the clear and the tab change nothing visible
  // yet must mark their rows: marks may go beyond real changes but may not fall short of them.
  // Writing at row 25, column 80 marks all 25, the row itself and the 24 that scroll.
  for (const DamageCase& c : {
           DamageCase{"a row written", at(3, 1), "ab", {3}},
           DamageCase{"written over its end", at(3, 79), "abc", {3, 4}},
           DamageCase{"a tab", at(9, 77), "\t", {9}},
           DamageCase{"row 25 written", at(25, 1), "z", {25}},
           DamageCase{"a scroll", at(24, 1), "\r", text_rows},
           DamageCase{"a scroll from row 25", at(25, 80), "q", all_rows},
           DamageCase{"a clear", at(5, 5), "\x0C", all_rows},
           DamageCase{"cursor moves and beeps", at(5, 5), "\x1C\x1D\x1E\x1F\x0B\x07", {}},
       }) {
    ScreenModel model(80, c.start);
    model.write(c.bytes);
    host::ScreenRows expected;
    for (const int row : c.rows) {
      // Bit 0 stands for row 1.
      expected.set(static_cast<std::size_t>(row - 1));
    }
    EXPECT_EQ(model.take_changed_rows(), expected) << c.name;
    EXPECT_EQ(model.take_changed_rows(), host::ScreenRows{}) << c.name << ": taken marks are gone";
  }
  ScreenModel model(80, at(7, 2));
  model.blank_at_cursor();
  EXPECT_EQ(model.take_changed_rows(), host::ScreenRows{1u << 6}) << "a blanked cell";
}

// Whatever the bytes, a row whose cells changed is marked: the display draws no other.
TEST(ScreenModel, EveryChangedRowIsMarked) {
  // The fixed seed gives the same numbers on every run.
  std::mt19937 random(20261220);
  const std::string bytes = "ab \t\n\r\x07\x0B\x0C\x1C\x1D\x1E\x1F";
  ScreenModel model(40, at(1, 1));
  for (int round = 0; round < 20000; ++round) {
    const host::ScreenCells before = model.cells();
    // About one round in eight blanks a cell, one in nine moves the cursor and the rest write.
    if (random() % 8 == 0) {
      model.blank_at_cursor();
    } else if (random() % 8 == 0) {
      // No byte in the list takes the cursor down to row 25, so these jumps are what brings writes
      // there.
      model.move_to(at(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 40)));
    } else {
      // One to four copies of a single byte, so that tabs, new lines and cursor moves also come in
      // runs.
      model.write(std::string(1 + random() % 4, bytes[random() % bytes.size()]));
    }
    // Taken in each round, so a mark left by an earlier round cannot cover for a missing one.
    const host::ScreenRows marked = model.take_changed_rows();
    for (std::size_t row = 0; row < before.size(); ++row) {
      ASSERT_TRUE(before[row] == model.cells()[row] || marked.test(row))
          << "row " << row + 1 << " changed unmarked in round " << round << "\n"
          << fakes::dump_screen(model.cells(), 40, model.cursor());
    }
  }
}

TEST(ScreenModel, CellsBeyondA40ColumnScreenAreNeverWritten) {
  ScreenModel model(40, at(1, 1));
  // On 40 columns 100 letters fill rows 1 and 2 and half of row 3; each row still has 80 cells,
  // and columns 41 to 80 of those three must stay blank.
  model.write(std::string(100, 'w'));
  for (int row = 0; row < 3; ++row) {
    for (int column = 40; column < host::kWideScreenColumns; ++column) {
      EXPECT_EQ(model.cells()[row][column], host::Cell{}) << row + 1 << ", " << column + 1;
    }
  }
}

}  // namespace
}  // namespace services
