#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// A strict little terminal for the renderer's output: it knows only the sequences the renderer
/// may send and records everything else as a fault, as well as any text that would make a real
/// terminal wrap or scroll by itself.
class TranscriptTerminal {
 public:
  TranscriptTerminal(int rows, int columns);

  /// Every cell shows `glyph`, as left by earlier programs.
  void fill(char32_t glyph);
  /// Plays `bytes`; faults are added to `faults()`.
  void play(std::string_view bytes);

  char32_t at(int row, int column) const { return cells_[(row - 1) * columns_ + column - 1]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int bells() const { return bells_; }
  int cursor_shown() const { return cursor_shown_; }
  int cells_written() const { return cells_written_; }
  /// Times the whole terminal was erased (ESC [ 2 J, which blanks every cell).
  int erases() const { return erases_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void play_sequence(std::string_view sequence);
  void put(char32_t glyph);
  void fault(std::string what) { faults_.push_back(std::move(what)); }

  int rows_;
  int columns_;
  std::vector<char32_t> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pending_wrap_ = false;
  bool colours_set_ = false;
  int bells_ = 0;
  int cursor_shown_ = 0;
  int cells_written_ = 0;
  int erases_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace host
