#include "host/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/terminal/escape_sequences.h"
#include "host/terminal/start_replies.h"
#include "host/terminal/terminal_mode.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

constexpr const char* kTerminalPath = "/dev/tty";
constexpr int kReplyWaitMilliseconds = 1000;
// The bytes of one key's sequence arrive together; after a lone ESC this much silence means Esc.
constexpr int kSequenceWaitMilliseconds = 50;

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

enum class ByteRead { kByte, kSilence, kInterrupted, kGone };

/// Waits up to `timeout_ms` (-1: for ever) for one byte and takes it alone from the queue; a
/// signal ends the wait.
ByteRead read_one_byte(int fd, int timeout_ms, uint8_t& byte) {
  for (;;) {
    pollfd poll_fd{fd, POLLIN, 0};
    const int ready = poll(&poll_fd, 1, timeout_ms);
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
bool ask_where_the_cursor_is(int fd, StartReplies& replies) {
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
    const ByteRead read = read_one_byte(fd, static_cast<int>(left), byte);
    if (read == ByteRead::kGone) {
      replies.give_up();
      return false;
    }
    if (read == ByteRead::kByte) {
      replies.feed(byte);
    }
  }
  replies.give_up();
  return true;
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(std::string& failure) {
  const int fd = open(kTerminalPath, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure =
        std::string("no terminal to run on (") + kTerminalPath + ": " + std::strerror(errno) + ")";
    return nullptr;
  }
  if (!enter_raw_mode(fd)) {
    failure = std::string("no terminal to run on (") + kTerminalPath + " has no terminal modes)";
    close(fd);
    return nullptr;
  }
  const int columns =
      size_of(fd).columns >= kWideScreenColumns ? kWideScreenColumns : kNarrowScreenColumns;

  StartReplies replies;
  const bool answered = ask_where_the_cursor_is(fd, replies);
  ScreenPosition cursor;
  if (const auto reported = replies.cursor()) {
    cursor.row = static_cast<int16_t>(std::clamp(reported->row, 1, kScreenRows));
    cursor.column = static_cast<int16_t>(std::clamp(reported->column, 1, columns));
  }
  return std::unique_ptr<Terminal>(
      new Terminal(fd, columns, cursor, replies.type_ahead(), !answered));
}

Terminal::Terminal(int fd, int columns, ScreenPosition cursor_at_start,
                   const std::string& type_ahead, bool gone)
    : fd_(fd), columns_(columns), cursor_at_start_(cursor_at_start), gone_(gone) {
  for (const char byte : type_ahead) {
    decoder_.feed(static_cast<uint8_t>(byte));
  }
}

Terminal::~Terminal() {
  hand_back();
  close(fd_);
}

void Terminal::show(const ScreenFrame& frame) {
  if (handed_back_) {
    return;
  }
  if (take_redraw_request()) {
    renderer_.forget();
  }
  write_to_terminal(fd_, renderer_.render(frame, size_of(fd_)));  // a hang-up is not reported
}

void Terminal::hand_back() {
  if (handed_back_) {
    return;
  }
  handed_back_ = true;
  leave_raw_mode();
}

std::optional<Key> Terminal::wait_for_key() {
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
  switch (read_one_byte(fd_, timeout, byte)) {
    case ByteRead::kByte:
      decoder_.feed(byte);
      return true;
    case ByteRead::kSilence:
      decoder_.silence();
      return true;
    case ByteRead::kInterrupted:
      if (take_redraw_request()) {
        // Continued after a stop while waiting for a key.
        write_to_terminal(fd_, renderer_.redraw(size_of(fd_)));
      }
      return true;
    case ByteRead::kGone:
      return false;
  }
  return false;
}

}  // namespace host
