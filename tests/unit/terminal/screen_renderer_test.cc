/*
 * Plays the renderer's output into a model terminal and compares what that terminal shows with the
 * cells the frame was made from. The fixture holds the cells, the marks of changed rows and one
 * renderer, which remembers between calls what it has drawn. A test changes cells, makes a frame,
 * renders it and plays the bytes, then checks the cells, the cursor, the counters and the list of
 * faults. Order matters: each frame uses up the marks gathered since the one before, and output
 * left unplayed is missing from the terminal.
 */
#include "host/terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "host/code_page/cp866_glyphs.h"
#include "tests/unit/terminal/transcript_terminal.h"

namespace host {
namespace {

// Joined into one string so that comparing it with an empty one prints every fault when a test
// fails.
std::string faults_of(const TranscriptTerminal& terminal) {
  std::string all;
  for (const std::string& fault : terminal.faults()) {
    all += fault + "\n";
  }
  return all;
}

class ScreenRendererTest : public testing::Test {
 protected:
  /// A frame of the cells, with the rows changed since the last frame marked, as the model marks
  /// them.
  ScreenFrame frame(ScreenPosition cursor = {1, 1}, bool typing = false, int beeps = 0) {
    // The exchange hands the marks to this frame and leaves none behind, so a second call with no
    // change between them makes a frame with no row marked.
    return ScreenFrame{columns_, cells_, cursor, typing, beeps, std::exchange(changed_, {})};
  }

  /// Row and column from 0.
  void change(int row, int column, uint8_t character) {
    cells_[row][column].character = character;
    // Writing to cells_ directly skips this mark, which some tests do on purpose.
    changed_.set(static_cast<std::size_t>(row));
  }

  // Lays the bytes out 64 to a row over the first four rows: byte 200 goes to row 3, column 8,
  // both counted from 0.
  void fill_with_every_byte() {
    for (int byte = 0; byte < 256; ++byte) {
      change(byte / 64, byte % 64, static_cast<uint8_t>(byte));
    }
  }

  /// Every visible cell of the terminal shows the glyph of the model's cell.
  void expect_terminal_shows_model(const TranscriptTerminal& terminal, int rows, int columns) {
    // Rows and columns count from 1 here, as on the terminal, and from 0 in cells_. A failed
    // ASSERT leaves only this helper, so the calling test goes on.
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        ASSERT_EQ(terminal.at(row, column), glyph_of(cells_[row - 1][column - 1].character))
            << "row " << row << ", column " << column;
      }
    }
  }

  int columns_ = kWideScreenColumns;
  ScreenCells cells_{};
  ScreenRows changed_;
  ScreenRenderer renderer_;
};

TEST_F(ScreenRendererTest, FirstFrameDrawsEveryCellAsItsGlyphWithoutControls) {
  fill_with_every_byte();
  // Written without a mark, yet expected on the terminal: the first frame draws every cell
  // whatever its marks say.
  cells_[24][79].character = 0xDB;  // the terminal's last cell must not scroll it
  TranscriptTerminal terminal(25, 80);
  const std::string out = renderer_.render(frame({25, 80}), {25, 80});
  // The colours have to lead, because the model terminal reports a fault for any text or erase
  // that comes before them.
  EXPECT_TRUE(out.starts_with("\x1b[0;37;40m"));
  terminal.play(out);
  EXPECT_EQ(faults_of(terminal), "");
  expect_terminal_shows_model(terminal, 25, 80);
  EXPECT_EQ(terminal.cursor_row(), 25);
  EXPECT_EQ(terminal.cursor_column(), 80);
  EXPECT_EQ(terminal.bells(), 0);
}

TEST_F(ScreenRendererTest, LaterFramesSendOnlyTheChangedCells) {
  TranscriptTerminal terminal(25, 80);
  terminal.play(renderer_.render(frame(), {25, 80}));
  const int first = terminal.cells_written();
  EXPECT_EQ(first, 25 * 80);

  change(2, 79, 0x8F);  // row 3 last column, then row 4 first column: two runs
  change(3, 0, 'x');
  change(10, 5, 'a');
  change(10, 6, 'b');
  // Writing a and b in columns 6 and 7 of row 11 leaves the cursor at column 8, which is just
  // where this frame wants it.
  terminal.play(renderer_.render(frame({11, 8}), {25, 80}));
  EXPECT_EQ(faults_of(terminal), "");
  // One cell in row 3, one in row 4 and two in row 11. Cursor moves do not count as cells written.
  EXPECT_EQ(terminal.cells_written() - first, 4);
  expect_terminal_shows_model(terminal, 25, 80);
  EXPECT_EQ(terminal.cursor_row(), 11);
  EXPECT_EQ(terminal.cursor_column(), 8);

  const std::string unchanged = renderer_.render(frame({2, 3}), {25, 80});
  EXPECT_EQ(unchanged, "\x1b[2;3H") << "only the cursor moves";
}

// The model's marks are the renderer's only guide: a row changed but not marked is not looked
// at, and a row marked but written with what it held sends nothing.
TEST_F(ScreenRendererTest, LooksOnlyAtTheRowsTheFrameMarks) {
  TranscriptTerminal terminal(25, 80);
  terminal.play(renderer_.render(frame(), {25, 80}));
  const int first = terminal.cells_written();

  cells_[4][0].character = 'u';  // unmarked
  change(5, 0, ' ');             // marked, as it was
  EXPECT_EQ(renderer_.render(frame({1, 1}), {25, 80}), "\x1b[1;1H");

  // Marking the row for v also brings out the u written there earlier without a mark, hence two
  // cells.
  change(4, 1, 'v');
  terminal.play(renderer_.render(frame({1, 1}), {25, 80}));
  EXPECT_EQ(terminal.cells_written() - first, 2) << "row 5's two changed cells";
  expect_terminal_shows_model(terminal, 25, 80);
  EXPECT_EQ(faults_of(terminal), "");
}

TEST_F(ScreenRendererTest, BeepsAndTypingCursorGoInTheSameWrite) {
  TranscriptTerminal terminal(25, 80);
  terminal.play(renderer_.render(frame({1, 1}, false, 2), {25, 80}));
  EXPECT_EQ(terminal.bells(), 2);
  EXPECT_EQ(terminal.cursor_shown(), 0) << "visibility is left as found until typing";
  terminal.play(renderer_.render(frame({1, 2}, true), {25, 80}));
  terminal.play(renderer_.render(frame({1, 3}, true), {25, 80}));
  // The terminal counts the sequences that show the cursor, so two typing frames in a row must
  // send it once only.
  EXPECT_EQ(terminal.cursor_shown(), 1);
  EXPECT_EQ(faults_of(terminal), "");
}

struct SmallTerminalCase {
  const char* name;
  int model_columns;
  TerminalSize size;
};

class ScreenRendererSmallTerminal : public ScreenRendererTest,
                                    public testing::WithParamInterface<SmallTerminalCase> {};

TEST_P(ScreenRendererSmallTerminal, DrawsOnlyWhatTheTerminalHas) {
  const SmallTerminalCase& c = GetParam();
  columns_ = c.model_columns;
  fill_with_every_byte();
  // A bar in the model's last column makes its right edge visible. The fill before it reaches
  // column 64, so a 40-column model also holds cells that must not be drawn.
  for (auto& row : cells_) {
    row[c.model_columns - 1].character = '|';
  }
  TranscriptTerminal terminal(c.size.rows, c.size.columns);
  // The cursor is asked for in the model's last cell, which a small terminal may not have. The
  // renderer must bring it inside, as the model terminal faults any move beyond its edge.
  terminal.play(renderer_.render(frame({25, static_cast<int16_t>(c.model_columns)}), c.size));
  change(24, 0, 'z');  // drawn only when the terminal has row 25
  terminal.play(renderer_.render(frame({25, 1}), c.size));
  EXPECT_EQ(faults_of(terminal), "");
  const int rows = std::min(25, c.size.rows);
  const int columns = std::min(c.model_columns, c.size.columns);
  expect_terminal_shows_model(terminal, rows, columns);
  // The first frame writes each cell the model and terminal share, and the second adds the z if
  // row 25 exists. A 40-column model on 25 rows of 30 columns gives 750 and 1; 80 columns on 24
  // rows give 1920 and nothing more.
  EXPECT_EQ(terminal.cells_written(), rows * columns + (rows == 25 ? 1 : 0));
  EXPECT_EQ(terminal.cursor_row(), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenRendererSmallTerminal,
    testing::Values(SmallTerminalCase{"narrow_model_on_60_columns", 40, {30, 60}},
                    SmallTerminalCase{"narrow_model_on_30_columns", 40, {25, 30}},
                    SmallTerminalCase{"wide_model_on_24_rows", 80, {24, 80}},
                    SmallTerminalCase{"wide_model_on_larger_terminal", 80, {50, 132}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRendererTest, RedrawAndSizeChangeDrawEverythingAgain) {
  fill_with_every_byte();
  // These bytes are not played; the call only gives the renderer a frame to remember, with its
  // cursor and typing state, for the redraw below.
  renderer_.render(frame({3, 4}, true), {25, 80});

  TranscriptTerminal after_stop(25, 80);  // the terminal shows something else now
  after_stop.play(renderer_.redraw({25, 80}));
  EXPECT_EQ(faults_of(after_stop), "");
  expect_terminal_shows_model(after_stop, 25, 80);
  EXPECT_EQ(after_stop.cursor_row(), 3);
  EXPECT_EQ(after_stop.cursor_column(), 4);
  EXPECT_EQ(after_stop.cursor_shown(), 1) << "still typing";

  TranscriptTerminal resized(40, 100);
  // No cell has changed since the last frame, so only the new size can make this one whole.
  resized.play(renderer_.render(frame({3, 4}), {40, 100}));
  EXPECT_EQ(faults_of(resized), "");
  expect_terminal_shows_model(resized, 25, 80);
}

TEST_F(ScreenRendererTest, WholeFramesBlankTheTerminalBeyondTheScreen) {
  fill_with_every_byte();
  TranscriptTerminal terminal(50, 132);
  const auto expect_only_the_screen = [&](const char* when) {
    expect_terminal_shows_model(terminal, 25, 80);
    for (int row = 1; row <= 50; ++row) {
      // Beyond the 80 by 25 screen lie the columns from 81 on in rows 1 to 25, and the full width
      // of the rows below.
      for (int column = row <= 25 ? 81 : 1; column <= 132; ++column) {
        ASSERT_EQ(terminal.at(row, column), U' ')
            << when << ": row " << row << ", column " << column;
      }
    }
  };

  terminal.fill(U'#');  // earlier output everywhere
  terminal.play(renderer_.render(frame(), {50, 132}));
  expect_only_the_screen("first frame");
  EXPECT_EQ(terminal.erases(), 1);

  change(0, 0, 'q');
  terminal.play(renderer_.render(frame({1, 2}), {50, 132}));
  // The counter runs over the terminal's whole life, so it stays at 1 from the first frame.
  EXPECT_EQ(terminal.erases(), 1) << "a frame of changes erases nothing";

  terminal.fill(U'#');  // the terminal reflowed, or others drew on it during a stop
  terminal.play(renderer_.redraw({50, 132}));
  expect_only_the_screen("redraw");

  TranscriptTerminal resized(30, 100);
  resized.fill(U'#');
  resized.play(renderer_.render(frame({1, 2}), {30, 100}));
  EXPECT_EQ(resized.erases(), 1) << "a new size draws everything";
  expect_terminal_shows_model(resized, 25, 80);
  EXPECT_EQ(resized.at(30, 100), U' ');
  EXPECT_EQ(faults_of(terminal) + faults_of(resized), "");
}

// Frames made while the terminal is another's are kept, not drawn: the redraw and the next frame
// both draw them whole over whatever the terminal shows.
TEST_F(ScreenRendererTest, FramesPassedOverAreDrawnWholeAfterwards) {
  TranscriptTerminal terminal(25, 80);
  terminal.play(renderer_.render(frame(), {25, 80}));
  change(12, 19, 'B');
  // Making this frame uses up the mark for B, so the renderer has to keep the row's contents
  // although it draws nothing now.
  renderer_.pass_over(frame({13, 21}));
  change(12, 20, 'C');
  renderer_.pass_over(frame({13, 22}, true));

  terminal.fill(U'#');  // the shell's lines
  terminal.play(renderer_.redraw({25, 80}));
  EXPECT_EQ(faults_of(terminal), "");
  // Both B and C must appear, while the cursor and the typing state come from the later of the two
  // frames passed over.
  expect_terminal_shows_model(terminal, 25, 80);
  EXPECT_EQ(terminal.cursor_row(), 13);
  EXPECT_EQ(terminal.cursor_column(), 22);
  EXPECT_EQ(terminal.cursor_shown(), 1) << "still typing";

  TranscriptTerminal next(25, 80);
  next.fill(U'#');
  change(12, 21, 'D');
  renderer_.pass_over(frame({13, 23}));
  // The mark for D went with the frame passed over and this frame has none, so D appears only if
  // the renderer draws everything.
  next.play(renderer_.render(frame({13, 23}), {25, 80}));
  EXPECT_EQ(next.erases(), 1) << "the frame after one passed over draws everything";
  expect_terminal_shows_model(next, 25, 80);
  EXPECT_EQ(faults_of(next), "");
}

TEST_F(ScreenRendererTest, NothingToRedrawBeforeTheFirstFrame) {
  // With no frame remembered there are no cells to draw, and the result is empty, without even the
  // colours.
  EXPECT_EQ(renderer_.redraw({25, 80}), "");
}

}  // namespace
}  // namespace host
