// Reads and writes on a descriptor that does not wait, as a caller may hand over a standard
// stream: a pipe that is full or empty for a while is waited for, never a failure.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/posix_io/posix_io.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPatience{20};

/// A pipe whose ends do not wait.
struct Pipe {
  Pipe() {
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
      ends[0] = ends[1] = -1;
    }
  }
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  void close_end(int end) {
    if (ends[end] >= 0) {
      ::close(ends[end]);
      ends[end] = -1;
    }
  }
  int queued() const {
    int bytes = 0;
    return ::ioctl(ends[0], FIONREAD, &bytes) == 0 ? bytes : -1;
  }
  /// Waits until `done` holds of the bytes queued, for kPatience at most.
  template <class Done>
  bool wait_until_queued(Done done) const {
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (!done(queued())) {
      if (Clock::now() >= deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  int ends[2];
};

std::string bytes_of(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>('a' + i % 26);
  }
  return bytes;
}

// The reader starts only once the pipe is full, so the writer meets EAGAIN for certain.
TEST(Waiting, AWriteToAFullPipeWaitsForTheReader) {
  Pipe pipe;
  ASSERT_GE(pipe.ends[0], 0);
  const int capacity = ::fcntl(pipe.ends[0], F_GETPIPE_SZ);
  const std::string bytes = bytes_of(4 * static_cast<std::size_t>(capacity));
  std::string got;
  bool filled = false;
  std::thread reader([&] {
    filled = pipe.wait_until_queued([&](int queued) { return queued >= capacity; });
    char buffer[4096];
    for (;;) {
      pollfd readable{pipe.ends[0], POLLIN, 0};
      const ssize_t count =
          ::poll(&readable, 1, -1) == 1 ? ::read(pipe.ends[0], buffer, sizeof buffer) : 0;
      if (count == 0) {
        break;
      }
      if (count > 0) {
        got.append(buffer, static_cast<std::size_t>(count));
      }
    }
  });
  const DosResult<std::size_t> written = write_all(pipe.ends[1], bytes);
  pipe.close_end(1);
  reader.join();
  EXPECT_TRUE(filled);
  ASSERT_FALSE(written.failed()) << "failure " << int{written.failure().code};
  EXPECT_EQ(written.value(), bytes.size());
  EXPECT_EQ(got, bytes);
}

// The writer sends the rest only once the reader has taken the first part and found the pipe
// empty.
TEST(Waiting, AReadFromAnEmptyPipeWaitsForTheWriter) {
  Pipe pipe;
  ASSERT_GE(pipe.ends[0], 0);
  const std::string bytes = bytes_of(128);
  bool emptied = false;
  std::thread writer([&] {
    [[maybe_unused]] const ssize_t first = ::write(pipe.ends[1], bytes.data(), 100);
    emptied = pipe.wait_until_queued([](int queued) { return queued == 0; });
    [[maybe_unused]] const ssize_t rest = ::write(pipe.ends[1], bytes.data() + 100, 28);
    pipe.close_end(1);
  });
  char buffer[128];
  const DosResult<std::size_t> read = read_fully(pipe.ends[0], buffer);
  writer.join();
  EXPECT_TRUE(emptied);
  ASSERT_FALSE(read.failed()) << "failure " << int{read.failure().code};
  EXPECT_EQ(std::string(buffer, read.value()), bytes);
}

}  // namespace
}  // namespace host
