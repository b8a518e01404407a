#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace host {

/// The buffer of a file that gathers write requests, open to its callers: a caller copies a
/// request of 1 to 16 bytes that fits there itself, with no call into the file, which writes
/// out what the buffer holds. Requests that follow one another under one mark are kept as one
/// run, so that the failure of a request found when its bytes are written out has its mark.
class GatheringRoom {
 public:
  /// Where a run of requests under one mark begins.
  struct Run {
    const char* start;
    RequestMark mark;
  };

  /// `size` bytes at `bytes` and `max_runs` runs at `runs`; no file's requests yet.
  GatheringRoom(char* bytes, std::size_t size, Run* runs, std::size_t max_runs)
      : bytes_(bytes), end_(bytes + size), next_(bytes), runs_(runs), runs_end_(runs + max_runs) {}
  GatheringRoom(const GatheringRoom&) = delete;
  GatheringRoom& operator=(const GatheringRoom&) = delete;

  /// The file whose requests are gathered here; -1 for none.
  FileHandle handle() const { return handle_; }
  void set_handle(FileHandle handle) { handle_ = handle; }

  /// Takes a request of 1 to 16 bytes that fits, and gives whether it did; nothing changes
  /// when it did not. Inline and calling nothing: nearly every request is one of these.
  bool take(std::string_view bytes, RequestMark mark) {
    const std::size_t size = bytes.size();
    char* into = next_.load(std::memory_order_relaxed);
    if (size - 1 > 15 || size > static_cast<std::size_t>(end_ - into)) [[unlikely]] {
      return false;
    }
    if (mark != mark_) {
      if (runs_next_ == runs_end_) [[unlikely]] {
        return false;
      }
      *runs_next_++ = {into, mark};
      mark_ = mark;
    }
    // Copies of a fixed size that overlap.
    const char* from = bytes.data();
    if (size >= 8) {
      std::memcpy(into, from, 8);
      std::memcpy(into + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(into, from, 4);
      std::memcpy(into + size - 4, from + size - 4, 4);
    } else if (size >= 2) {
      std::memcpy(into, from, 2);
      std::memcpy(into + size - 2, from + size - 2, 2);
    } else {
      *into = *from;
    }
    next_.store(into + size, std::memory_order_release);
    return true;
  }

  /// Whether a request of `size` bytes under `mark` fits, whatever its size.
  bool fits(std::size_t size, RequestMark mark) const {
    return size <= room_left() && (mark == mark_ || runs_next_ != runs_end_);
  }
  /// A request that fits.
  void gather(std::string_view bytes, RequestMark mark) {
    char* into = next_.load(std::memory_order_relaxed);
    if (mark != mark_) {
      *runs_next_++ = {into, mark};
      mark_ = mark;
    }
    std::memcpy(into, bytes.data(), bytes.size());
    next_.store(into + bytes.size(), std::memory_order_release);
  }

  const char* bytes() const { return bytes_; }
  std::size_t used() const {
    return static_cast<std::size_t>(next_.load(std::memory_order_relaxed) - bytes_);
  }
  /// Where the requests taken end, stored after their bytes: a signal handler may read it.
  const std::atomic<char*>& end_of_requests() const { return next_; }
  /// The mark of the request that holds byte `offset` of those gathered.
  RequestMark mark_at(std::size_t offset) const {
    // The last run to begin at or before it (the first begins at the first byte).
    const Run* behind =
        std::upper_bound(runs_, runs_next_, bytes_ + offset,
                         [](const char* at, const Run& run) { return at < run.start; });
    return (behind - 1)->mark;
  }
  /// Empty again, its bytes kept until the next request.
  void clear() {
    next_.store(bytes_, std::memory_order_release);
    runs_next_ = runs_;
    mark_ = kNoMark;
  }

 private:
  /// No request's mark: the next request begins a run.
  static constexpr RequestMark kNoMark = ~RequestMark{0};
  static_assert(std::atomic<char*>::is_always_lock_free);

  std::size_t room_left() const {
    return static_cast<std::size_t>(end_ - next_.load(std::memory_order_relaxed));
  }

  char* const bytes_;
  char* const end_;
  std::atomic<char*> next_;
  Run* const runs_;
  Run* const runs_end_;
  Run* runs_next_ = runs_;
  RequestMark mark_ = kNoMark;
  FileHandle handle_ = -1;
};

}  // namespace host
