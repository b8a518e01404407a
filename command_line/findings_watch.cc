/*
 * Passes a run's bytes to the findings and, for a check, takes the place of the result file. Calls
 * on other handles go on to the real files; writes to kNoFile gather in a fixed buffer that
 * reaches the watch when the next request does not fit, and at close.
 */
#include "command_line/findings_watch.h"

#include <algorithm>

namespace command_line {

void FindingsWatch::read(std::string_view bytes, bool to_the_end) noexcept {
  watch([&] {
    findings_.read(bytes);
    if (to_the_end) {
      findings_.read_to_the_end();
    }
  });
}

void FindingsWatch::written(std::string_view bytes) noexcept {
  watch([&] { findings_.written(bytes); });
}

// False also once memory has run out, as the findings are then no longer asked.
bool FindingsWatch::wants_the_rest() noexcept {
  bool wanted = false;
  watch([&] { wanted = findings_.wants_the_rest(); });
  return wanted;
}

host::WriteAnswer UnwrittenResult::write(host::FileHandle handle, std::string_view bytes,
                                         host::RequestMark mark) {
  if (handle != kNoFile) {
    return files_.write(handle, bytes, mark);
  }
  // With 65000 bytes taken, a request of 1000 exceeds 65536: the 65000 are shown first, which
  // keeps the order.
  if (taken_size_ + bytes.size() > taken_.size()) {
    show_what_is_taken();
  }
  if (bytes.size() > taken_.size()) {
    watch_.written(bytes);
  } else {
    std::copy(bytes.begin(), bytes.end(),
              taken_.begin() + static_cast<std::ptrdiff_t>(taken_size_));
    taken_size_ += bytes.size();
  }
  return std::nullopt;
}

void UnwrittenResult::show_what_is_taken() {
  if (taken_size_ > 0) {
    watch_.written({taken_.data(), taken_size_});
    taken_size_ = 0;
  }
}

host::WriteAnswer UnwrittenResult::write_out(host::FileHandle handle) {
  return handle == kNoFile ? std::nullopt : files_.write_out(handle);
}

std::optional<host::DosFailure> UnwrittenResult::close(host::FileHandle handle) {
  if (handle != kNoFile) {
    return files_.close(handle);
  }
  show_what_is_taken();
  return std::nullopt;
}

}  // namespace command_line
