#include "findings/dos_lines.h"

#include <algorithm>
#include <cstring>

namespace findings {
namespace {

constexpr std::size_t kLongestLine = 255;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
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
    complete_ = !line_.empty();
    ended_ = true;
    return at;
  }
  if (byte == kCarriageReturn && (line_.empty() || line_.back() != kLineFeed)) {
    complete_ = true;
    skipping_line_feeds_ = true;
    return at + 1;
  }
  // The byte and the ordinary bytes behind it, up to the next CR or mark or the longest line.
  const std::size_t room = kLongestLine - line_.size();
  std::string_view run = bytes.substr(at, std::min(room, mark_at_ - at));
  if (const void* found = std::memchr(run.data() + 1, kCarriageReturn, run.size() - 1)) {
    run = run.substr(0, static_cast<std::size_t>(static_cast<const char*>(found) - run.data()));
  }
  line_.append(run);
  if (line_.size() == kLongestLine) {
    complete_ = true;
    after_full_line_ = line_.back() != kLineFeed;
  }
  return at + run.size();
}

}  // namespace findings
