#include "services/console/screen_model.h"

#include <gtest/gtest.h>

#include <ostream>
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
  EXPECT_EQ(fakes::screen_rows(model.cells(), c.columns, 1, host::kScreenRows),
            screen_with(c.first_row, c.rows))
      << shown;
  EXPECT_EQ(model.cursor(), c.cursor) << shown;
  EXPECT_EQ(model.take_beeps(), c.beeps);
  EXPECT_EQ(model.take_beeps(), 0) << "taken beeps are gone";
}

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
  EXPECT_EQ(model.cells()[0][1], host::Cell{});
}

TEST(ScreenModel, CellsBeyondA40ColumnScreenAreNeverWritten) {
  ScreenModel model(40, at(1, 1));
  model.write(std::string(100, 'w'));
  for (int row = 0; row < 3; ++row) {
    for (int column = 40; column < host::kWideScreenColumns; ++column) {
      EXPECT_EQ(model.cells()[row][column], host::Cell{}) << row + 1 << ", " << column + 1;
    }
  }
}

}  // namespace
}  // namespace services
