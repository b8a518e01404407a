#include "host/quiet/gathered_writes.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "host/ending_signals/ending_signals.h"
#include "host/posix_io/errno_failures.h"
#include "host/posix_io/posix_io.h"

namespace host {
namespace {

// What the ending signals' handlers write out: `bytes` from `written` to where `complete` says,
// the whole requests the file does not have yet. Changed only where no handler runs between a
// write and the count it gave being kept.
struct Pending {
  std::atomic<int> fd{-1};
  std::atomic<const char*> bytes{nullptr};
  std::atomic<std::size_t> written{0};
  std::atomic<const std::atomic<char*>*> complete{nullptr};
  std::atomic<const GatheringRoom*> room{nullptr};
  // A pipe or a device, which may make a writer wait: written in pieces of PIPE_BUF at most,
  // each taken whole once poll says it can be, and each ending where a request ends.
  std::atomic<bool> may_wait{false};
};
Pending pending;

std::size_t complete_size() {
  return static_cast<std::size_t>(pending.complete.load()->load() - pending.bytes);
}

struct Handlers {
  struct sigaction previous[NSIG] {};
  bool handled[NSIG] = {};
};
Handlers handlers;

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : ending_signals()) {
    sigaddset(&set, signal_number);
  }
  return set;
}

// So that whatever ends the run, a reader that waited for the pipe has whole requests.
std::size_t piece_size(std::size_t written, std::size_t complete) {
  const std::size_t rest = complete - written;
  if (!pending.may_wait || rest <= PIPE_BUF) {
    return rest;
  }
  const char* from = pending.bytes.load() + written;
  const char* end = pending.room.load()->last_run_start_within(from, from + PIPE_BUF);
  return end != nullptr ? static_cast<std::size_t>(end - from) : PIPE_BUF;
}

// Whether the file takes a piece without making the writer wait: a disk file always does.
bool takes_a_piece_now(int fd) {
  if (!pending.may_wait) {
    return true;
  }
  pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
  return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

// Async-signal-safe: as far as the file takes the pending bytes at once, never waiting.
void write_what_is_complete() {
  const int fd = pending.fd;
  if (fd < 0) {
    return;
  }
  const char* bytes = pending.bytes;
  std::size_t written = pending.written;
  const std::size_t complete = complete_size();
  while (written < complete && takes_a_piece_now(fd)) {
    const ssize_t count = ::write(fd, bytes + written, piece_size(written, complete));
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      return;
    }
  }
}

void on_ending_signal(int signal_number) {
  write_what_is_complete();
  // Reset to the default on entry, and let in here: the signal ends the process before the
  // handler returns. Held again on return (it came in a wait that lets the ending signals in),
  // it could let the wait write the bytes just written once more.
  sigset_t this_signal;
  sigemptyset(&this_signal);
  sigaddset(&this_signal, signal_number);
  ::raise(signal_number);
  ::sigprocmask(SIG_UNBLOCK, &this_signal, nullptr);
}

bool ignored(int signal_number) {
  struct sigaction current {};
  ::sigaction(signal_number, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

/// The ending signals held while it lives, so that no handler writes bytes again that a write
/// just took before its count is kept.
class HeldSignals {
 public:
  HeldSignals() {
    const sigset_t held = ending_signal_set();
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// The mask as it was: let in while waiting for a pipe, where nothing is half kept.
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_{};
};

// Writes the pending bytes up to `complete`, keeping each count at once; the failure that
// stopped it, a full disk (or a file-size limit) as disk full, as a request's own write gives it.
std::optional<DosFailure> write_pending(const HeldSignals& held) {
  const int fd = pending.fd;
  const char* bytes = pending.bytes;
  const std::size_t complete = complete_size();
  std::size_t written = pending.written;
  while (written < complete) {
    if (pending.may_wait) {
      pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
      if (::ppoll(&ready, 1, nullptr, &held.before()) < 0) {
        if (errno == EINTR) {
          continue;
        }
        return failure_of(errno, Direction::writing);
      }
    }
    const ssize_t count = ::write(fd, bytes + written, piece_size(written, complete));
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      pending.written = written;
    } else if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      return count == 0 || disk_full(errno) ? kDiskFull : failure_of(errno, Direction::writing);
    }
  }
  return std::nullopt;
}

}  // namespace

GatheredWrites::GatheredWrites(DosFiles& files, FileWatch* watch)
    : files_(files),
      watch_(watch),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      runs_(std::make_unique_for_overwrite<GatheringRoom::Run[]>(kMaxRuns)),
      room_(buffer_.get(), kBufferSize, runs_.get(), kMaxRuns) {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  action.sa_flags = SA_RESETHAND;
  action.sa_mask = ending_signal_set();
  for (int signal_number : ending_signals()) {
    handlers.handled[signal_number] = is_fault_signal(signal_number) || !ignored(signal_number);
    if (handlers.handled[signal_number]) {
      ::sigaction(signal_number, &action, &handlers.previous[signal_number]);
    }
  }
}

GatheredWrites::~GatheredWrites() {
  if (room_.handle() >= 0) {
    write_out_gathered();
    pending.fd = -1;
  }
  for (int signal_number : ending_signals()) {
    if (handlers.handled[signal_number]) {
      ::sigaction(signal_number, &handlers.previous[signal_number], nullptr);
    }
  }
}

DosResult<FileHandle> GatheredWrites::create(std::string_view name) {
  const DosResult<FileHandle> made = files_.create(name);
  if (made.failed() || room_.handle() >= 0) {
    return made;
  }
  room_.set_handle(made.value());
  struct stat status {};
  pending.may_wait = ::fstat(made.value(), &status) != 0 || !S_ISREG(status.st_mode);
  pending.bytes = room_.bytes();
  pending.written = 0;
  pending.complete = &room_.end_of_requests();
  pending.room = &room_;
  pending.fd = made.value();
  return made;
}

WriteAnswer GatheredWrites::write_marked(FileHandle handle, std::string_view bytes,
                                         RequestMark mark) {
  if (handle != room_.handle()) {
    return files_.write(handle, bytes, mark);
  }
  if (!room_.fits(bytes.size(), mark)) {
    if (WriteAnswer failed = write_out_gathered()) {
      return failed;  // this request is never made: the run stops at the one that failed
    }
    if (bytes.size() > kBufferSize) {
      WriteAnswer failed = files_.write(handle, bytes, mark);
      if (!failed && watch_ != nullptr) {
        watch_->written(bytes);
      }
      return failed;
    }
  }
  room_.gather(bytes, mark);
  return std::nullopt;
}

WriteAnswer GatheredWrites::write_out(FileHandle handle) {
  if (handle != room_.handle()) {
    return files_.write_out(handle);
  }
  return write_out_gathered();
}

std::optional<DosFailure> GatheredWrites::close(FileHandle handle) {
  WriteAnswer failed;
  if (handle == room_.handle()) {
    failed = write_out_gathered();
    pending.fd = -1;
    room_.set_handle(-1);
  }
  const std::optional<DosFailure> closed = files_.close(handle);
  return failed ? std::optional(failed->failure) : closed;
}

WriteAnswer GatheredWrites::write_out_gathered() {
  if (room_.used() == 0) {
    return std::nullopt;
  }
  WriteAnswer failed;
  std::size_t written = 0;
  {
    const HeldSignals held;
    if (const std::optional<DosFailure> failure = write_pending(held)) {
      if (errno == EPIPE) {
        cause_ = FailureCause::reader_gone;
      }
      // The request that holds the first byte the file did not take.
      failed = WriteFailure{*failure, room_.mark_at(pending.written)};
    }
    written = pending.written;
    room_.clear();
    pending.written = 0;
  }
  // The buffer keeps its bytes until the next request is gathered.
  if (watch_ != nullptr) {
    watch_->written({room_.bytes(), written});
  }
  return failed;
}

}  // namespace host
