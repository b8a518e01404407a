// Standard input and output that the caller made not to wait: the run waits for them at each
// read and write, and leaves the caller's open file as it was, flags and locks.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/dos_files/linux_dos_files.h"
#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kPatience{20};

bool waits(int fd) {
  return (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
}

/// Waits until `done` holds of the bytes queued in the pipe read through `fd`.
template <class Done>
bool wait_until_queued(int fd, Done done) {
  const Clock::time_point deadline = Clock::now() + kPatience;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, FIONREAD, &queued) != 0) {
      return false;
    }
    if (done(queued)) {
      return true;
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

using StandardStreams = FilesTest;

// Standard input on a pipe that does not wait, written to only once the run has found it
// empty; what it read, or what went wrong, in the child.
TEST_F(StandardStreams, AnInputThatDoesNotWaitIsWaitedForAndKeepsItsFlags) {
  const std::string said = fakes::in_child(
      [] {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) {
          return std::string("no pipe");
        }
        host::LinuxDosFiles files;
        const host::DosResult<host::FileHandle> input = files.open_standard_input();
        if (input.failed()) {
          return "refused with " + std::to_string(input.failure().code);
        }
        std::string wrong;
        if (waits(STDIN_FILENO)) {
          wrong += "the caller's standard input was made to wait; ";
        }
        std::thread writer([&] {
          [[maybe_unused]] const ssize_t sent = ::write(ends[1], "END\r\n", 5);
          ::close(ends[1]);
        });
        char buffer[128];
        const host::DosResult<std::size_t> read = files.read(input.value(), buffer);
        writer.join();
        if (read.failed()) {
          wrong += "the read failed with " + std::to_string(read.failure().code) + "; ";
        } else if (std::string(buffer, read.value()) != "END\r\n") {
          wrong += "read " + std::string(buffer, read.value()) + "; ";
        }
        if (files.close(input.value())) {
          wrong += "the close failed; ";
        }
        if (waits(STDIN_FILENO)) {
          wrong += "closing made the caller's standard input wait; ";
        }
        return wrong;
      },
      kPatience);
  EXPECT_EQ(said, "");
}

// Standard output on a pipe that does not wait, read only once it is full.
TEST_F(StandardStreams, AnOutputThatDoesNotWaitIsWaitedForAndKeepsItsFlags) {
  const std::string said = fakes::in_child(
      [] {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) {
          return std::string("no pipe");
        }
        ::close(ends[1]);
        host::LinuxDosFiles files;
        const host::DosResult<host::FileHandle> output = files.open_standard_output();
        if (output.failed()) {
          return "refused with " + std::to_string(output.failure().code);
        }
        std::string wrong;
        if (waits(STDOUT_FILENO)) {
          wrong += "the caller's standard output was made to wait; ";
        }
        const int capacity = ::fcntl(ends[0], F_GETPIPE_SZ);
        const std::string bytes(4 * static_cast<std::size_t>(capacity), 'w');
        std::string got;
        std::thread reader([&] {
          wait_until_queued(ends[0], [&](int queued) { return queued >= capacity; });
          char buffer[4096];
          for (;;) {
            pollfd readable{ends[0], POLLIN, 0};
            const ssize_t count =
                ::poll(&readable, 1, -1) == 1 ? ::read(ends[0], buffer, sizeof buffer) : 0;
            if (count == 0) {
              break;
            }
            if (count > 0) {
              got.append(buffer, static_cast<std::size_t>(count));
            }
          }
        });
        const host::WriteAnswer failed = files.write(output.value(), bytes, 1);
        const bool closed = !files.close(output.value());
        ::close(STDOUT_FILENO);
        reader.join();
        if (failed) {
          wrong += "the write failed with " + std::to_string(failed->failure.code) + "; ";
        }
        if (!closed) {
          wrong += "the close failed; ";
        }
        if (got != bytes) {
          wrong += "read " + std::to_string(got.size()) + " bytes; ";
        }
        return wrong;
      },
      kPatience);
  EXPECT_EQ(said, "");
}

// A regular file as standard output is locked as a named result is while the run has it, and
// given back when the run closes it, though the caller's open file stays open.
TEST_F(StandardStreams, AnOutputFileIsLockedWhileTheRunHoldsIt) {
  write_file("OUT.GPN", "");
  const std::string said = fakes::in_child(
      [] {
        const int out = ::open("OUT.GPN", O_WRONLY);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) {
          return std::string("no file");
        }
        host::LinuxDosFiles files;
        const host::DosResult<host::FileHandle> output = files.open_standard_output();
        if (output.failed()) {
          return "refused with " + std::to_string(output.failure().code);
        }
        std::string wrong;
        const int other = ::open("OUT.GPN", O_RDONLY);
        if (::flock(other, LOCK_SH | LOCK_NB) == 0) {
          wrong += "not locked while open; ";
        }
        if (files.close(output.value())) {
          wrong += "the close failed; ";
        }
        if (::flock(other, LOCK_SH | LOCK_NB) != 0) {
          wrong += "still locked after the close; ";
        }
        return wrong;
      },
      kPatience);
  EXPECT_EQ(said, "");
}

// A caller that locked its open file itself hands the run a file that the lock covers: the run
// writes it, and leaves the caller's lock as it found it.
TEST_F(StandardStreams, AnOutputFileTheCallerLockedKeepsTheCallersLock) {
  write_file("OUT.GPN", "");
  const std::string said = fakes::in_child(
      [] {
        const int out = ::open("OUT.GPN", O_WRONLY);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::flock(out, LOCK_EX) != 0) {
          return std::string("no locked file");
        }
        host::LinuxDosFiles files;
        const host::DosResult<host::FileHandle> output = files.open_standard_output();
        if (output.failed()) {
          return "refused with " + std::to_string(output.failure().code);
        }
        std::string wrong;
        if (files.close(output.value())) {
          wrong += "the close failed; ";
        }
        const int other = ::open("OUT.GPN", O_RDONLY);
        if (::flock(other, LOCK_SH | LOCK_NB) == 0) {
          wrong += "the caller's lock was given back; ";
        }
        return wrong;
      },
      kPatience);
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace services
