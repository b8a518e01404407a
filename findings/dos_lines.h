#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace findings {

/// The lines of a source as the services' reader gives them, from its bytes as they are read, in
/// pieces of any size: a CR ends a line unless it follows an LF, and the LFs right behind it go;
/// a line stops at 255 bytes, a line end right behind them belonging to it; the first 1Ah byte,
/// or the end of the bytes, ends the file.
class DosLines {
 public:
  /// Takes the next bytes read; gives each line complete by them to `line(std::string_view)`,
  /// a view into `bytes` where the line stands whole in them.
  template <class LineSink>
  void take(std::string_view bytes, LineSink&& line) {
    find_the_mark(bytes);
    take_from(bytes, false, line);
  }

  /// As `take`, but stops behind the first line complete: how many bytes it took. `mark_at` is
  /// where the first 1Ah byte stands in `bytes`, or their size.
  template <class LineSink>
  std::size_t take_line(std::string_view bytes, std::size_t mark_at, LineSink&& line) {
    mark_at_ = mark_at;
    return take_from(bytes, true, line);
  }

  /// The bytes have ended: the line they leave open, if any, to `line`.
  template <class LineSink>
  void end(LineSink&& line) {
    if (!ended_ && !line_.empty()) {
      line(std::string_view(line_));
    }
    line_.clear();
    ended_ = true;
  }

  /// The longest line: a longer one is cut into pieces of this length.
  static constexpr std::size_t kLongestLine = 255;

  /// Whether the file has ended: at its end or at a 1Ah byte.
  bool ended() const { return ended_; }
  /// Whether a 1Ah byte ended the file.
  bool ended_by_mark() const { return ended_by_mark_; }
  /// Whether the next byte begins a line, with nothing left over from the bytes before.
  bool at_a_line_start() const {
    return line_.empty() && !skipping_line_feeds_ && !after_full_line_ && !ended_;
  }

 private:
  static constexpr char kCarriageReturn = '\r';
  static constexpr char kLineFeed = '\n';
  static constexpr std::size_t kNoPlainLine = std::string_view::npos;

  template <class LineSink>
  std::size_t take_from(std::string_view bytes, bool one_line, LineSink& line) {
    std::size_t at = 0;
    while (at < bytes.size() && !ended_) {
      if (const std::size_t end = plain_line_end(bytes, at); end != kNoPlainLine) {
        line(bytes.substr(at, end - at));
        at = behind_line_feeds(bytes, end + 1);
      } else {
        at = take_some(bytes, at);
        if (!complete_) {
          continue;
        }
        complete_ = false;
        line(complete_line_);
        line_.clear();
      }
      if (one_line) {
        break;
      }
    }
    return at;
  }

  /// The commonest line, in line: one that begins at `at`, in no state left by the bytes before,
  /// and ends at a CR within `bytes`: where that CR stands, else kNoPlainLine.
  std::size_t plain_line_end(std::string_view bytes, std::size_t at) const {
    if (!line_.empty() || skipping_line_feeds_ || after_full_line_ || at >= mark_at_) {
      return kNoPlainLine;
    }
    const std::size_t limit = std::min(at + kLongestLine, mark_at_);
    const void* found = std::memchr(bytes.data() + at, kCarriageReturn, limit - at);
    if (found == nullptr) {
      return kNoPlainLine;
    }
    const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    return cr == at || bytes[cr - 1] != kLineFeed ? cr : kNoPlainLine;
  }
  /// Past the LFs from `at` on, which go with the CR in front of them.
  std::size_t behind_line_feeds(std::string_view bytes, std::size_t at) {
    while (at < bytes.size() && bytes[at] == kLineFeed) {
      ++at;
    }
    skipping_line_feeds_ = at == bytes.size();
    return at;
  }
  /// Takes bytes from `at` on, up to the end of a line at most; where it stopped.
  std::size_t take_some(std::string_view bytes, std::size_t at);
  /// A line that begins at `at`, cut where it stands if it ends within `bytes`, else kept.
  std::size_t cut_in_place(std::string_view bytes, std::size_t at);
  /// The line complete at `line` and what ended it: `next` is where the bytes go on.
  std::size_t complete(std::string_view line, std::size_t next);
  /// Where the first 1Ah byte of `bytes` stands, once a block rather than once a line.
  void find_the_mark(std::string_view bytes);

  /// The first 1Ah byte of the bytes being taken, or their size.
  std::size_t mark_at_ = 0;

  /// The line begun in bytes taken before, when it goes on in the next ones.
  std::string line_;
  bool complete_ = false;
  std::string_view complete_line_;
  bool skipping_line_feeds_ = false;
  /// A line of 255 bytes was given: a CR right behind it ends it.
  bool after_full_line_ = false;
  bool ended_ = false;
  bool ended_by_mark_ = false;
};

}  // namespace findings
