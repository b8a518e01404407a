#include "findings/dos_lines.h"

#include <algorithm>
#include <cstring>

namespace findings {
namespace {

constexpr char kEndOfFileMark = '\x1A';

}  // namespace

void DosLines::find_the_mark(std::string_view bytes) {
  const void* found =
      bytes.empty() ? nullptr : std::memchr(bytes.data(), kEndOfFileMark, bytes.size());
  mark_at_ = found == nullptr
                 ? bytes.size()
                 : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

std::size_t DosLines::take_some(std::string_view bytes, std::size_t at) {
  const char byte = bytes[at];
  if (skipping_line_feeds_) {
    if (byte == kLineFeed) {
      return at + 1;
    }
    skipping_line_feeds_ = false;
  }
  if (after_full_line_) {
    after_full_line_ = false;
    if (byte == kCarriageReturn) {
      skipping_line_feeds_ = true;
      return at + 1;
    }
  }
  if (byte == kEndOfFileMark) {
    ended_by_mark_ = true;
    ended_ = true;
    complete_ = !line_.empty();
    complete_line_ = line_;
    return at;
  }
  if (line_.empty()) {
    return cut_in_place(bytes, at);
  }
  if (byte == kCarriageReturn && line_.back() != kLineFeed) {
    skipping_line_feeds_ = true;
    return complete(line_, at + 1);
  }
  // The byte and the ordinary bytes behind it, up to the next CR or mark or the longest line.
  const std::size_t room = kLongestLine - line_.size();
  std::string_view run = bytes.substr(at, std::min(room, mark_at_ - at));
  if (const void* found = std::memchr(run.data() + 1, kCarriageReturn, run.size() - 1)) {
    run = run.substr(0, static_cast<std::size_t>(static_cast<const char*>(found) - run.data()));
  }
  line_.append(run);
  if (line_.size() == kLongestLine) {
    after_full_line_ = line_.back() != kLineFeed;
    return complete(line_, at + run.size());
  }
  return at + run.size();
}

std::size_t DosLines::cut_in_place(std::string_view bytes, std::size_t at) {
  // As far as the line may go here: the longest line, or the mark, or the end of the bytes.
  const std::size_t limit = std::min(at + kLongestLine, mark_at_);
  for (std::size_t from = at; from < limit;) {
    const void* found = std::memchr(bytes.data() + from, kCarriageReturn, limit - from);
    if (found == nullptr) {
      break;
    }
    const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (cr == at || bytes[cr - 1] != kLineFeed) {
      return complete(bytes.substr(at, cr - at), behind_line_feeds(bytes, cr + 1));
    }
    from = cr + 1;  // a CR behind an LF ends no line
  }
  const std::string_view line = bytes.substr(at, limit - at);
  if (line.size() == kLongestLine) {
    after_full_line_ = line.back() != kLineFeed;
    return complete(line, limit);
  }
  if (limit == bytes.size()) {
    line_.assign(line);  // it goes on in the next bytes
    return limit;
  }
  ended_by_mark_ = true;  // the mark stands at `limit`
  ended_ = true;
  complete_ = !line.empty();
  complete_line_ = line;
  return limit;
}

std::size_t DosLines::complete(std::string_view line, std::size_t next) {
  complete_ = true;
  complete_line_ = line;
  return next;
}

}  // namespace findings
