#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dos_lines.h"
#include "findings/line_findings.h"

namespace findings {

/// One finding: the source line it concerns, counted from 1, or 0 for the whole file.
struct Finding {
  int32_t line = 0;
  std::string text;
  friend bool operator==(const Finding&, const Finding&) = default;
};

/// The findings of one run over one source: its bytes as they are read and the result's bytes
/// as they are written, each data line paired with the line written for it. Whole-file
/// findings come once: line ends of LF alone, a byte-order mark.
class FileFindings {
 public:
  using Tell = std::function<void(const Finding&)>;
  /// `file_word` names the file in the command that gives it DOS line ends (a shell word). With
  /// `judge_lines` off no data line is judged, and only the cause of a failure is looked for.
  FileFindings(Program program, std::string file_word, Tell tell, bool judge_lines = true)
      : program_(program),
        file_word_(std::move(file_word)),
        tell_(std::move(tell)),
        judge_lines_(judge_lines) {}

  /// Bytes read from the source, in order.
  void read(std::string_view bytes);
  /// The source has no more bytes.
  void read_to_the_end();
  /// Bytes written to the result, in order, in pieces of any size (a write request, or a block
  /// written out): a CR LF ends a result line.
  void written(std::string_view bytes);
  /// Whether the bytes behind the end marker that ends the run are wanted: the run never reads
  /// them, and a line there that holds more than blanks is told.
  bool wants_the_rest();
  /// The run has ended after reading `lines_read` lines; `past_the_end` when it then asked for
  /// one more, which the source did not have.
  void finish(int32_t lines_read, bool past_the_end);

  /// Why a run that failed failed, where the source shows it: its lines end in LF alone, or it
  /// ends before the end marker that genconv needs, or at a 1Ah byte. Empty when it does not.
  std::string cause_of_failure() const;
  /// Whether anything was found.
  bool any() const { return any_; }
  /// The room it keeps for the source's bytes: a few blocks however far the source is read.
  std::size_t bytes_kept() const;

 private:
  enum class Kind { data, header, end_marker };
  /// A line cut and not yet paired, where it stands in the bytes read (or in a copy of it).
  struct Waiting {
    const char* bytes;
    uint32_t length;
    Kind kind;
  };
  /// Bytes read that hold waiting lines, kept until the last of them is paired.
  struct Piece {
    std::vector<char> bytes;
    int32_t last_line;
  };
  /// The bytes read and not yet cut into lines, all cut: before anything looks at every line.
  void cut_what_is_read();
  /// Lines cut where they stand in the bytes read until one waits to be paired, or no bytes are
  /// left; the line is paired before more bytes are read.
  void cut_a_line();
  /// The bytes read, kept with room for `more`: the bytes cut or walked go first.
  void make_room(std::size_t more);
  /// Where the first 1Ah byte stands in the bytes not yet cut, or their end.
  std::size_t mark_at();
  void split(std::string_view line);
  Kind kind_of(std::string_view line);
  /// The result line paired with the next source line, cut for it if none waits.
  void pair_next(std::string_view result);
  void pair(std::string_view result);
  /// Whether the next result line may be paired with the next source line without cutting it:
  /// every line cut is paired, no result line is begun, and the next source line would be a data
  /// line where the reader stands at a line's start.
  bool in_step() const {
    return !pairs_lost_ && final_marker_ == 0 && first_ == waiting_.size() &&
           result_line_.empty() && lines_cut_ > 0 && last_kind_ != Kind::end_marker &&
           lines_.at_a_line_start();
  }
  /// The result lines from the start of `bytes` on paired in step, as many as can be: the bytes
  /// they take with their line ends.
  std::size_t paired_in_step(std::string_view bytes);
  /// Paired lines dropped, when it is time to.
  void drop_paired() {
    if (first_ == waiting_.size() || first_ >= kDropAfter) {
      drop_paired_lines();
    }
  }
  void drop_paired_lines();
  /// The pieces whose lines are all paired, let go.
  void drop_paired_pieces();
  /// Paired lines are dropped from the front once this many are, and they are half of those kept.
  static constexpr std::size_t kDropAfter = 1024;
  /// The first line waiting to be paired, which there must be.
  std::string_view first_waiting() const {
    return {waiting_[first_].bytes, waiting_[first_].length};
  }
  /// Line ends of LF alone, in the source line `number`.
  void look_at_line_ends(std::string_view line, int32_t number);
  void tell(int32_t line, std::string text);

  Program program_;
  std::string file_word_;
  Tell tell_;
  bool judge_lines_;
  DosLines lines_;
  /// Bytes read, up to `filled_`, from `walked_` on not yet cut into lines nor paired in step; the
  /// vector's size is their room. Lines are cut as
  /// result lines need them; past kUncutAtMost (a result far behind) all are cut.
  std::vector<char> uncut_;
  std::size_t filled_ = 0;
  std::size_t walked_ = 0;
  static constexpr std::size_t kUncutAtMost = 128 * 1024;
  /// Where the first 1Ah byte stands in `uncut_` from `walked_` on, once it is looked for: the
  /// bytes up to `mark_looked_to_` were looked at.
  static constexpr std::size_t kNoMark = std::string_view::npos;
  std::size_t mark_ = kNoMark;
  std::size_t mark_looked_to_ = 0;
  /// The source has no more bytes: the reader ends the open line once every byte is cut.
  bool read_to_the_end_ = false;
  /// The bytes being cut, and whether a line waits where it stands in them: then they are kept.
  std::string_view cutting_;
  bool cut_lines_wait_ = false;
  /// Bytes cut all at once that hold waiting lines, in order; a line not whole in the bytes it
  /// was cut from is a piece of its own. Bytes that hold no waiting line are never kept.
  std::deque<Piece> pieces_;
  /// Lines cut from the bytes read, from `first_` on not yet paired with a result line; the
  /// first of those is `paired_+1`. Paired ones are dropped from the front now and then, not
  /// one at a time.
  std::vector<Waiting> waiting_;
  std::size_t first_ = 0;
  int32_t lines_cut_ = 0;
  int32_t paired_ = 0;
  Kind last_kind_ = Kind::data;
  /// The line of the end marker that ends the run, once it is cut, and the first line behind it
  /// that holds more than blanks.
  int32_t final_marker_ = 0;
  int32_t first_left_ = 0;
  /// The result line written so far, when it began in an earlier piece.
  std::string result_line_;
  /// The run asked for a line past the last.
  bool past_the_end_ = false;
  /// A source line holding a CR (behind an LF): its result may hold a CR LF that is no line end,
  /// so the lines behind it are not paired.
  bool pairs_lost_ = false;
  bool lf_line_ends_ = false;
  /// Why the line the run stopped at is no end marker, when it begins with "end" in small letters.
  std::string small_end_stopped_at_;
  /// The line in which an end marker stands behind an LF alone, which joined it to the line.
  int32_t end_marker_joined_ = 0;
  bool any_ = false;
};

}  // namespace findings
