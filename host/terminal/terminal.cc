#include "host/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/terminal/escape_sequences.h"
#include "host/terminal/start_memory.h"
#include "host/terminal/start_replies.h"
#include "host/terminal/terminal_mode.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

constexpr const char* kTerminalPath = "/dev/tty";
constexpr int kReplyWaitMilliseconds = 1000;
// The bytes of one key's sequence arrive together; after a lone ESC this much silence means Esc.
constexpr int kSequenceWaitMilliseconds = 50;
// Smaller terminals are refused: 80 x 24 is many terminals' own size, and row 25 is then not
// drawn; 40 columns hold the narrow screen.
constexpr int kFewestRows = 24;
constexpr int kFewestColumns = kNarrowScreenColumns;

/// The terminal's size; a size it does not report is taken as the whole screen.
TerminalSize size_of(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
    return {kScreenRows, kWideScreenColumns};
  }
  return {size.ws_row > 0 ? size.ws_row : kScreenRows,
          size.ws_col > 0 ? size.ws_col : kWideScreenColumns};
}

int64_t monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

/// A byte as the operator typed it: one that was queued before raw mode went through the
/// terminal's cooked mode, which turned Enter into LF.
uint8_t as_typed(uint8_t byte, int& cooked_bytes_left) {
  if (cooked_bytes_left <= 0) {
    return byte;
  }
  --cooked_bytes_left;
  return byte == '\n' ? '\r' : byte;
}

enum class ByteRead { kByte, kSilence, kInterrupted, kGone };

/// Waits up to `timeout_ms` (-1: for ever) for one byte and takes it alone from the queue; a
/// signal ends the wait, and so does a repaint request that is `pending_repaint_ends_wait`.
ByteRead read_one_byte(int fd, int timeout_ms, bool pending_repaint_ends_wait, uint8_t& byte) {
  for (;;) {
    pollfd poll_fd{fd, POLLIN, 0};
    const int ready = pending_repaint_ends_wait ? poll_unless_repaint_asked(poll_fd, timeout_ms)
                                                : poll(&poll_fd, 1, timeout_ms);
    if (ready == 0) {
      return ByteRead::kSilence;
    }
    if (ready < 0) {
      if (errno == EINTR) {
        return ByteRead::kInterrupted;
      }
      return ByteRead::kGone;
    }
    if ((poll_fd.revents & POLLIN) == 0) {
      return ByteRead::kGone;  // hung up or broken
    }
    const ssize_t got = read(fd, &byte, 1);
    if (got == 1) {
      return ByteRead::kByte;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    return ByteRead::kGone;  // end of file or EIO: hung up
  }
}

/// Asks for the cursor and the device attributes; sorts what comes back until the second
/// answer or the deadline. Gives false when the terminal hung up meanwhile.
bool ask_where_the_cursor_is(int fd, StartReplies& replies, int& cooked_bytes_left) {
  std::string questions(escape::kAskCursorPosition);
  questions += escape::kAskDeviceAttributes;
  if (!write_to_terminal(fd, questions)) {
    return true;  // no answer will come; the keyboard finds out on its own
  }
  const int64_t deadline = monotonic_milliseconds() + kReplyWaitMilliseconds;
  while (!replies.complete()) {
    const int64_t left = deadline - monotonic_milliseconds();
    if (left <= 0) {
      break;
    }
    uint8_t byte = 0;
    // Nothing is drawn yet: a resize now is seen by the first frame.
    const ByteRead read = read_one_byte(fd, static_cast<int>(left), false, byte);
    if (read == ByteRead::kGone) {
      replies.give_up();
      return false;
    }
    if (read == ByteRead::kByte) {
      replies.feed(as_typed(byte, cooked_bytes_left));
    }
  }
  replies.give_up();
  return true;
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(std::string& failure) {
  fail_start_when_memory_runs_out();
  if (const char* type = std::getenv("TERM"); type != nullptr && std::strcmp(type, "dumb") == 0) {
    failure = "TERM is dumb: the screen needs a terminal that can move its cursor";
    return nullptr;
  }
  const int fd = open(kTerminalPath, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    failure = std::string("no terminal to run on (") + kTerminalPath + ": " + std::strerror(error) +
              "): start it from a terminal";
    return nullptr;
  }
  const TerminalSize size = size_of(fd);
  if (size.columns < kFewestColumns || size.rows < kFewestRows) {
    failure = "the terminal has " + std::to_string(size.columns) + " columns and " +
              std::to_string(size.rows) + " rows: at least " + std::to_string(kFewestColumns) +
              " columns and " + std::to_string(kFewestRows) + " rows are needed";
    close(fd);
    return nullptr;
  }
  auto charset = std::make_unique<const TerminalCharset>(TerminalCharset::of_locale());
  auto hand_back = std::make_unique<HandBackPicture>(*charset);
  // A file description of its own, so that its O_NONBLOCK is nobody else's.
  const int ending_fd = open(kTerminalPath, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (!enter_raw_mode(fd, ending_fd, *hand_back)) {
    failure = std::string("no terminal to run on (") + kTerminalPath +
              " has no terminal modes): start it from a terminal";
    close(ending_fd);
    close(fd);
    return nullptr;
  }
  // Measured again now that a resize is noted: one made meanwhile would have gone unseen.
  const TerminalSize size_in_raw_mode = size_of(fd);
  // What is queued now was typed before raw mode.
  int queued = 0;
  if (ioctl(fd, FIONREAD, &queued) != 0) {
    queued = 0;
  }
  const int columns =
      size.columns >= kWideScreenColumns ? kWideScreenColumns : kNarrowScreenColumns;

  StartReplies replies;
  int cooked_bytes_left = queued;
  // Keys typed ahead stand before any reply in the queue: the replies could only be had by
  // reading past keys that the run may never use, which belong to the shell then. Unasked, the
  // cursor is taken to be at row 1, column 1.
  const bool answered = queued > 0 || ask_where_the_cursor_is(fd, replies, cooked_bytes_left);
  ScreenPosition cursor;
  if (const auto reported = replies.cursor()) {
    cursor.row = static_cast<int16_t>(std::clamp(reported->row, 1, kScreenRows));
    cursor.column = static_cast<int16_t>(std::clamp(reported->column, 1, columns));
  }
  return std::unique_ptr<Terminal>(
      new Terminal(fd, ending_fd, std::move(charset), std::move(hand_back), columns,
                   size_in_raw_mode, cursor, replies.type_ahead(), cooked_bytes_left, !answered));
}

Terminal::Terminal(int fd, int ending_fd, std::unique_ptr<const TerminalCharset> charset,
                   std::unique_ptr<HandBackPicture> hand_back, int columns, TerminalSize size,
                   ScreenPosition cursor_at_start, const std::string& type_ahead,
                   int cooked_bytes_left, bool gone)
    : fd_(fd),
      ending_fd_(ending_fd),
      columns_(columns),
      size_(size),
      cursor_at_start_(cursor_at_start),
      charset_(std::move(charset)),
      hand_back_(std::move(hand_back)),
      decoder_(*charset_),
      renderer_(*charset_),
      cooked_bytes_left_(cooked_bytes_left),
      gone_(gone) {
  for (const char byte : type_ahead) {
    decoder_.feed(static_cast<uint8_t>(byte));
  }
}

Terminal::~Terminal() {
  hand_back();
  close(ending_fd_);
  close(fd_);
}

void Terminal::show(const ScreenFrame& frame) {
  if (handed_back_) {
    return;
  }
  const bool drawn = run_draws();
  if (drawn && take_repaint_request()) {
    size_ = size_of(fd_);
    renderer_.forget();
  }
  // Ready before the frame goes out: an ending meanwhile hands back what the model holds.
  hand_back_->update(frame, size_);
  if (drawn) {
    write_to_terminal(fd_, renderer_.render(frame, size_));  // a hang-up is not reported
  } else {
    renderer_.pass_over(frame);  // for the repaint when the run is in the foreground again
  }
  end_start();  // the run is under way: it made its first frame
}

void Terminal::repaint_if_asked() {
  if (handed_back_) {
    return;
  }
  const bool drawn = run_draws();
  if (!take_repaint_request()) {
    return;
  }
  size_ = size_of(fd_);
  hand_back_->resize(size_);
  // A resize in the background is only measured: the shell has the terminal.
  if (drawn) {
    write_to_terminal(fd_, renderer_.redraw(size_));
  }
}

void Terminal::hand_back() {
  if (handed_back_) {
    return;
  }
  handed_back_ = true;
  leave_raw_mode();
}

std::optional<Key> Terminal::wait_for_key() {
  repaint_if_asked();
  for (;;) {
    if (auto key = decoder_.take()) {
      return key;
    }
    if (gone_ || !read_key_byte()) {
      gone_ = true;
      return std::nullopt;
    }
  }
}

bool Terminal::read_key_byte() {
  uint8_t byte = 0;
  const int timeout = decoder_.in_sequence() ? kSequenceWaitMilliseconds : -1;
  switch (read_one_byte(fd_, timeout, true, byte)) {
    case ByteRead::kByte:
      decoder_.feed(as_typed(byte, cooked_bytes_left_));
      return true;
    case ByteRead::kSilence:
      decoder_.silence();
      return true;
    case ByteRead::kInterrupted:
      repaint_if_asked();  // resized, or continued after a stop, while waiting for a key
      return true;
    case ByteRead::kGone:
      return false;
  }
  return false;
}

}  // namespace host
