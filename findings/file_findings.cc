#include "findings/file_findings.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "findings/line_in_step.h"

namespace findings {
namespace {

constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kBlank = ' ';
constexpr char kEndOfFileMark = '\x1A';

/// "end", "End" or the like at the start of a line, which a hand that meant "END" may have typed.
bool end_in_small_letters(std::string_view line) {
  if (line.size() < kEndMarker.size() || line.starts_with(kEndMarker)) {
    return false;
  }
  for (std::size_t i = 0; i < kEndMarker.size(); ++i) {
    if ((line[i] | 0x20) != (kEndMarker[i] | 0x20)) {
      return false;
    }
  }
  return true;
}

std::string no_end_marker(std::string_view line) {
  return quoted(line.substr(0, kEndMarker.size())) +
         " is no end marker, which begins with \"END\" in capital letters";
}

bool holds(std::string_view bytes, char byte) {
  return !bytes.empty() && std::memchr(bytes.data(), byte, bytes.size()) != nullptr;
}

}  // namespace

void FileFindings::read(std::string_view bytes) {
  if (bytes.empty() || read_to_the_end_ || lines_.ended()) {
    return;  // the reader takes no byte behind the end
  }
  if (filled_ - walked_ + bytes.size() > kUncutAtMost) {
    cut_what_is_read();  // a result far behind: its lines wait in a piece of their own
  }
  if (filled_ + bytes.size() > uncut_.size()) {
    make_room(bytes.size());
  }
  std::memcpy(uncut_.data() + filled_, bytes.data(), bytes.size());
  filled_ += bytes.size();
}

// No line waits in the bytes cut or walked: they go, a block or so at a time.
void FileFindings::make_room(std::size_t more) {
  if (walked_ < filled_) {
    std::memmove(uncut_.data(), uncut_.data() + walked_, filled_ - walked_);
  }
  filled_ -= walked_;
  mark_looked_to_ -= std::min(mark_looked_to_, walked_);
  if (mark_ != kNoMark) {
    mark_ -= walked_;
  }
  walked_ = 0;
  if (filled_ + more > uncut_.size()) {
    uncut_.resize(std::max(kUncutAtMost, filled_ + more));
  }
}

std::size_t FileFindings::mark_at() {
  if (mark_ == kNoMark && mark_looked_to_ < filled_) {
    const std::size_t from = std::max(mark_looked_to_, walked_);
    if (const void* found = std::memchr(uncut_.data() + from, kEndOfFileMark, filled_ - from)) {
      mark_ = static_cast<std::size_t>(static_cast<const char*>(found) - uncut_.data());
    }
    mark_looked_to_ = filled_;
  }
  return std::min(mark_, filled_);
}

// Bytes that hold a waiting line become a piece, kept until its lines are paired; others go.
void FileFindings::cut_what_is_read() {
  if (walked_ < filled_) {
    Piece piece{std::vector<char>(uncut_.begin() + static_cast<std::ptrdiff_t>(walked_),
                                  uncut_.begin() + static_cast<std::ptrdiff_t>(filled_)),
                0};
    filled_ = 0;
    walked_ = 0;
    mark_ = kNoMark;
    mark_looked_to_ = 0;
    cutting_ = std::string_view(piece.bytes.data(), piece.bytes.size());
    lines_.take(cutting_, [this](std::string_view line) { split(line); });
    cutting_ = {};
    if (cut_lines_wait_) {
      cut_lines_wait_ = false;
      piece.last_line = paired_ + static_cast<int32_t>(waiting_.size() - first_);
      pieces_.push_back(std::move(piece));
    }
  }
  if (read_to_the_end_) {
    lines_.end([this](std::string_view line) { split(line); });
  }
}

void FileFindings::cut_a_line() {
  const std::size_t waiting = waiting_.size();
  cutting_ = std::string_view(uncut_.data(), filled_);
  const std::size_t mark = mark_at();
  while (waiting_.size() == waiting && walked_ < filled_ && !lines_.ended()) {
    walked_ += lines_.take_line(cutting_.substr(walked_), mark - walked_,
                                [this](std::string_view line) { split(line); });
  }
  cutting_ = {};
  cut_lines_wait_ = false;  // paired before the bytes move
  if (waiting_.size() == waiting && read_to_the_end_) {
    lines_.end([this](std::string_view line) { split(line); });
  }
}

std::size_t FileFindings::bytes_kept() const {
  std::size_t kept = uncut_.size();
  for (const Piece& piece : pieces_) {
    kept += piece.bytes.capacity();
  }
  return kept;
}

void FileFindings::read_to_the_end() {
  read_to_the_end_ = true;
}

bool FileFindings::wants_the_rest() {
  cut_what_is_read();
  return final_marker_ != 0 && first_left_ == 0 && !lines_.ended();
}

// Kinds as the listing tells lines apart: gpnconv's end marker; genconv's first line and the line
// behind an end marker are headers unless that line is an end marker too.
FileFindings::Kind FileFindings::kind_of(std::string_view line) {
  const bool end_marker = line.starts_with(kEndMarker);
  Kind kind = Kind::data;
  if (program_ == Program::gpnconv) {
    kind = end_marker ? Kind::end_marker : Kind::data;
  } else if (lines_cut_ == 1) {
    kind = Kind::header;
  } else if (end_marker) {
    kind = Kind::end_marker;
  } else if (last_kind_ == Kind::end_marker) {
    kind = Kind::header;
  }
  last_kind_ = kind;
  return kind;
}

void FileFindings::split(std::string_view line) {
  ++lines_cut_;
  if (final_marker_ != 0) {
    if (first_left_ == 0 && line.find_first_not_of(kBlank) != std::string_view::npos) {
      first_left_ = lines_cut_;
    }
    return;  // the run never reads it
  }
  // genconv copies its first line, a header, as it stands: a mark there changes nothing.
  if (program_ == Program::gpnconv && lines_cut_ == 1 && line.starts_with(kByteOrderMark)) {
    tell(0,
         "the file begins with a UTF-8 byte-order mark, which shifts the fields of line 1; remove "
         "it with: sed -i '1s/^\\xEF\\xBB\\xBF//' " +
             file_word_);
  }
  const Kind before = last_kind_;
  const Kind kind = kind_of(line);
  // gpnconv's first end marker ends the run, genconv's second in a row.
  if (kind == Kind::end_marker && (program_ == Program::gpnconv || before == Kind::end_marker)) {
    final_marker_ = lines_cut_;
  }
  const char* bytes = line.data();
  if (std::less_equal<const char*>()(cutting_.data(), bytes) &&
      std::less_equal<const char*>()(bytes + line.size(), cutting_.data() + cutting_.size())) {
    cut_lines_wait_ = true;
  } else {
    // Whole only in the reader's own room: a line that goes on from bytes cut before.
    pieces_.push_back({std::vector<char>(line.begin(), line.end()), lines_cut_});
    bytes = pieces_.back().bytes.data();
  }
  waiting_.push_back({bytes, static_cast<uint32_t>(line.size()), kind});
}

// A file of LF line ends holds one in its first line, and its lines run together into pieces of
// the longest length; an LF alone in a file of CR LF lines joins two of them only.
void FileFindings::look_at_line_ends(std::string_view line, int32_t number) {
  const std::size_t line_feed = line.find(kLineFeed);
  if (lf_line_ends_ || line_feed == std::string_view::npos) {
    return;
  }
  if (number == 1 || line.size() == DosLines::kLongestLine) {
    lf_line_ends_ = true;
    tell(0,
         "lines end in LF alone, which ends no line here: the lines run together, cut into "
         "pieces of 255 bytes; give the file DOS line ends first: sed -i 's/\\r*$/\\r/' " +
             file_word_);
    return;
  }
  const std::string_view behind = line.substr(line_feed + 1);
  if (behind.starts_with(kEndMarker) && end_marker_joined_ == 0) {
    end_marker_joined_ = number;
  }
  tell(number, "an LF alone behind " + quoted(line.substr(0, line_feed)) +
                   " ends no line here, so " + quoted(behind) +
                   " is part of this line; give the file DOS line ends: sed -i 's/\\r*$/\\r/' " +
                   file_word_);
}

void FileFindings::written(std::string_view bytes) {
  if (!result_line_.empty() && result_line_.back() == kCarriageReturn && !bytes.empty() &&
      bytes.front() == kLineFeed) {
    result_line_.pop_back();  // a line end split between two pieces
    pair_next(result_line_);
    result_line_.clear();
    bytes.remove_prefix(1);
  }
  // Result lines within the piece are paired where they stand, in step with the source where
  // they can be; only a line that goes on into the next piece is kept.
  bool step = in_step();
  std::size_t begin = 0;
  for (std::size_t from = 0; from < bytes.size();) {
    if (step && from == begin) {
      begin = from = begin + paired_in_step(bytes.substr(begin));
      if (from == bytes.size()) {
        break;
      }
    }
    const void* found = std::memchr(bytes.data() + from, kCarriageReturn, bytes.size() - from);
    if (found == nullptr) {
      break;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (at + 1 == bytes.size()) {
      break;  // its LF, if any, comes with the next piece
    }
    from = at + 1;
    if (bytes[from] != kLineFeed) {
      continue;
    }
    const std::string_view line = bytes.substr(begin, at - begin);
    if (result_line_.empty()) {
      pair_next(line);
    } else {
      result_line_.append(line);
      pair_next(result_line_);
      result_line_.clear();
    }
    begin = from = at + 2;
    step = in_step();
  }
  result_line_.append(bytes.substr(begin));
}

// The commonest data lines and their results, faithful by the look in place, paired where both
// stand: the lines count as cut and paired, and nothing is kept of them.
std::size_t FileFindings::paired_in_step(std::string_view bytes) {
  // A 1Ah byte is a control byte, which no line in step holds.
  const std::string_view source(uncut_.data() + walked_, filled_ - walked_);
  const LinesInStep run = judge_lines_ ? lines_in_step(program_, source, read_to_the_end_, bytes)
                                       : unjudged_lines_in_step(source, read_to_the_end_, bytes);
  if (run.lines != 0) {
    walked_ += run.source_bytes;
    lines_cut_ += static_cast<int32_t>(run.lines);
    paired_ += static_cast<int32_t>(run.lines);
    last_kind_ = Kind::data;
  }
  return run.result_bytes;
}

void FileFindings::pair_next(std::string_view result) {
  if (first_ == waiting_.size()) {
    cut_a_line();
  }
  pair(result);
}

void FileFindings::pair(std::string_view result) {
  if (first_ == waiting_.size()) {
    return;  // a write the lines read do not explain: nothing to pair it with
  }
  const Waiting source = waiting_[first_];
  const std::string_view bytes = first_waiting();
  const int32_t number = ++paired_;
  // A CR stands in a line only behind an LF: most lines hold neither.
  const bool line_feed = holds(bytes, kLineFeed);
  if (line_feed) {
    look_at_line_ends(bytes, number);
    pairs_lost_ = pairs_lost_ || holds(bytes, kCarriageReturn);
  }
  if (judge_lines_ && !pairs_lost_ && source.kind == Kind::data && !line_feed &&
      !faithful_in_place(program_, bytes, result)) {
    std::string text = data_line_findings(program_, bytes, result);
    if (end_in_small_letters(bytes)) {
      text += (text.empty() ? "" : "; ") + no_end_marker(bytes);
    }
    if (!text.empty()) {
      tell(number, std::move(text));
    }
  }
  ++first_;
  drop_paired();
}

void FileFindings::drop_paired_lines() {
  drop_paired_pieces();
  if (first_ == waiting_.size()) {
    waiting_.clear();
  } else if (first_ >= kDropAfter && 2 * first_ >= waiting_.size()) {
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(first_));
  } else {
    return;
  }
  first_ = 0;
}

void FileFindings::drop_paired_pieces() {
  while (!pieces_.empty() && pieces_.front().last_line <= paired_) {
    pieces_.pop_front();
  }
}

void FileFindings::finish(int32_t lines_read, bool past_the_end) {
  cut_what_is_read();
  // The line the run stopped at, if it read one, was written for in part or not at all.
  if (lines_read > paired_ && first_ < waiting_.size()) {
    look_at_line_ends(first_waiting(), paired_ + 1);
    if (end_in_small_letters(first_waiting())) {
      small_end_stopped_at_ = no_end_marker(first_waiting());
    }
  }
  past_the_end_ = past_the_end;
  if (first_left_ != 0 && lines_read == final_marker_) {
    const std::string marker = std::to_string(final_marker_);
    tell(first_left_,
         "this line and every line behind it are not converted: " +
             (program_ == Program::gpnconv
                  ? "the end marker of line " + marker + " ends the run"
                  : "the two end markers in a row of lines " + std::to_string(final_marker_ - 1) +
                        " and " + marker + " end the run"));
  }
}

std::string FileFindings::cause_of_failure() const {
  if (lf_line_ends_) {
    return "its lines end in LF alone, which ends no line here";
  }
  if (!small_end_stopped_at_.empty()) {
    return small_end_stopped_at_;
  }
  if (!past_the_end_) {
    return "";
  }
  if (end_marker_joined_ != 0) {
    return "its \"END\" stands behind an LF alone in line " + std::to_string(end_marker_joined_) +
           ", which ends no line here";
  }
  if (lines_.ended_by_mark()) {
    return lines_cut_ == 0 ? "a 1Ah byte ends it before its first line"
                           : "a 1Ah byte ends it after line " + std::to_string(lines_cut_);
  }
  if (program_ == Program::genconv && last_kind_ == Kind::end_marker) {
    return "its last \"END\" is not followed by the second \"END\" that ends the file";
  }
  if (program_ == Program::genconv && lines_cut_ > 0) {
    return "its last section is not closed by \"END\"";
  }
  return "";
}

void FileFindings::tell(int32_t line, std::string text) {
  any_ = true;
  tell_({line, std::move(text)});
}

}  // namespace findings
