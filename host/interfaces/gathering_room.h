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
      Run* const run = runs_next_.load(std::memory_order_relaxed);
      if (run == runs_end_) [[unlikely]] {
        return false;
      }
      begin_run(run, into, mark);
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
    return size <= room_left() &&
           (mark == mark_ || runs_next_.load(std::memory_order_relaxed) != runs_end_);
  }
  /// A request that fits.
  void gather(std::string_view bytes, RequestMark mark) {
    char* into = next_.load(std::memory_order_relaxed);
    if (mark != mark_) {
      begin_run(runs_next_.load(std::memory_order_relaxed), into, mark);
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
    return (last_run_from(bytes_ + offset) - 1)->mark;
  }
  /// Where the last run that begins behind `from` and at `limit` at most begins, or null when
  /// none does: a piece written up to there holds whole requests. A signal handler may ask.
  const char* last_run_start_within(const char* from, const char* limit) const {
    const Run* behind = last_run_from(limit);
    return behind != runs_ && (behind - 1)->start > from ? (behind - 1)->start : nullptr;
  }
  /// Empty again, its bytes kept until the next request.
  void clear() {
    next_.store(bytes_, std::memory_order_release);
    runs_next_.store(runs_, std::memory_order_release);
    mark_ = kNoMark;
  }

 private:
  /// No request's mark: the next request begins a run.
  static constexpr RequestMark kNoMark = ~RequestMark{0};
  static_assert(std::atomic<char*>::is_always_lock_free);

  void begin_run(Run* run, char* start, RequestMark mark) {
    *run = {start, mark};
    runs_next_.store(run + 1, std::memory_order_release);
    mark_ = mark;
  }
  /// Past the last run that begins at or before `at` (the first begins at the first byte).
  const Run* last_run_from(const char* at) const {
    return std::upper_bound(runs_, runs_next_.load(std::memory_order_acquire), at,
                            [](const char* from, const Run& run) { return from < run.start; });
  }

  std::size_t room_left() const {
    return static_cast<std::size_t>(end_ - next_.load(std::memory_order_relaxed));
  }

  char* const bytes_;
  char* const end_;
  std::atomic<char*> next_;
  Run* const runs_;
  Run* const runs_end_;
  std::atomic<Run*> runs_next_{runs_};
  RequestMark mark_ = kNoMark;
  FileHandle handle_ = -1;
};

}  // namespace host
