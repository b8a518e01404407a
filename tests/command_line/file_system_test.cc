// The files of a run from the command line as the file system gives them: a result through
// standard output locked as a named one is, also when the caller's open file is shared or
// outlives the run, a standard output that does not wait, a file system mounted read-only.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/child_process.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace command_line_test {
namespace {

using fakes::Ended;
using fakes::run_without_terminal;
using fakes::Start;
using fakes::TempDirectory;
using faults::kGpnconv;
using Clock = std::chrono::steady_clock;

const std::string kDataLine = "  1  2.5000  3\r\n";
const std::string kConvertedLine = "  1  2500.0  3\r\n";

std::string lines(const std::string& line, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) {
    all += line;
  }
  return all;
}

/// Waits until `done` holds, looking every millisecond, for faults::kPatience at most.
template <class Done>
bool wait_until(Done done) {
  const Clock::time_point deadline = Clock::now() + faults::kPatience;
  while (!done()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// Whether a process holds a flock of `kind` (" WRITE ", exclusive, or " READ ", shared) on
/// `path`, as /proc/locks lists the locks: a look that takes no lock of its own, which would
/// refuse the run it waits for.
bool flock_held(const std::string& path, const char* kind) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    return false;
  }
  const std::string inode = ":" + std::to_string(status.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" FLOCK ") != std::string::npos && line.find(kind) != std::string::npos &&
        line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool write_locked(const std::string& path) {
  return flock_held(path, " WRITE ");
}

/// A run's result: a name, or standard output on R.GPN opened with `flags`.
struct ResultAs {
  std::string name;
  std::optional<int> standard_output_flags;
};

struct LockCase {
  const char* what;
  ResultAs first;
  ResultAs second;
};

void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.what;
}

class OneResult : public testing::TestWithParam<LockCase> {};

// The first run's source is a FIFO that the test feeds: the run holds its result while it
// waits for the rest. The second run, with the same result, is refused and adds nothing; the
// first then ends with its whole result.
TEST_P(OneResult, TwoRunsNeverWriteOneResult) {
  const LockCase& c = GetParam();
  TempDirectory directory;
  const std::string source = lines(kDataLine, 40) + "END\r\n";
  TempDirectory::write_file("OTHER.GPN", "  7  8.9000  1\r\nEND\r\n");
  ASSERT_EQ(::mkfifo("SLOW.GPN", 0666), 0);
  // Read and write, so that the open waits for nobody; closed on exec, so that no run keeps it.
  const int feed = ::open("SLOW.GPN", O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::write(feed, source.data(), 300), 300);
  const auto start_of = [](const ResultAs& result) {
    return result.standard_output_flags ? Start().output_to("R.GPN", *result.standard_output_flags)
                                        : Start();
  };
  Ended first;
  std::thread first_run([&] {
    first = run_without_terminal({kGpnconv, "SLOW.GPN", c.first.name}, start_of(c.first));
  });
  const bool locked = wait_until([] { return write_locked("R.GPN"); });
  Ended second;
  if (locked) {
    second = run_without_terminal({kGpnconv, "OTHER.GPN", c.second.name}, start_of(c.second));
  }
  const ssize_t rest = static_cast<ssize_t>(source.size()) - 300;
  EXPECT_EQ(::write(feed, source.data() + 300, static_cast<std::size_t>(rest)), rest);
  ::close(feed);
  first_run.join();
  ASSERT_TRUE(locked) << "the first run never locked its result";
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.error_output,
            "gpnconv: " + (c.second.name == "-" ? std::string("standard output") : c.second.name) +
                ": error 75: access denied: another run is reading or writing it (the report "
                "shows 0 75)\n");
  EXPECT_EQ(first.status, 0) << first.error_output;
  EXPECT_EQ(TempDirectory::contents_of("R.GPN"), lines(kConvertedLine, 40) + "END\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, OneResult,
    testing::Values(
        LockCase{"standard_output_first", {"-", O_WRONLY | O_CREAT | O_TRUNC}, {"R.GPN", {}}},
        // Appended to, as the shell's >> does: the shell's > would empty it before any run.
        LockCase{"standard_output_second", {"R.GPN", {}}, {"-", O_WRONLY | O_APPEND}},
        LockCase{"standard_output_both",
                 {"-", O_WRONLY | O_CREAT | O_TRUNC},
                 {"-", O_WRONLY | O_APPEND}}),
    [](const testing::TestParamInfo<LockCase>& info) { return info.param.what; });

/// Starts `argv` with the test's own descriptors as its standard streams, as a shell hands a
/// file it holds open to each command of a group (`{ ...; } > R.GPN`, `exec 3> R.GPN`).
pid_t start_sharing(const std::vector<std::string>& argv, int input, int output, int errors) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    fakes::restore_shell_signals();
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    std::vector<char*> arguments = fakes::argv_pointers(argv);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  return child;
}

/// Whether another open of `path` can be locked with `operation` now.
bool lockable(const std::string& path, int operation) {
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = other >= 0 && ::flock(other, operation | LOCK_NB) == 0;
  ::close(other);
  return locked;
}

struct EndedRunCase {
  const char* what;
  int signal_number;
  bool through_input;  // the caller's file is the source on standard input, else the result
};

void PrintTo(const EndedRunCase& c, std::ostream* out) {
  *out << c.what;
}

class CallersFile : public testing::TestWithParam<EndedRunCase> {};

// The caller keeps its open file after a run that a signal ends: the run's lock goes with the
// run, so that the next run may write the file. The run waits for more of a FIFO source, or for
// room in a pipe that nobody reads, holding its lock.
TEST_P(CallersFile, KeepsNoLockOfARunThatASignalEnds) {
  const EndedRunCase& c = GetParam();
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", lines(kDataLine, 20000) + "END\r\n");
  ASSERT_EQ(::mkfifo("SLOW.GPN", 0666), 0);
  const int feed = ::open("SLOW.GPN", O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  const std::string first_lines = lines(kDataLine, 20);  // more than the first block read
  ASSERT_EQ(::write(feed, first_lines.data(), first_lines.size()),
            static_cast<ssize_t>(first_lines.size()));
  int unread[2];
  ASSERT_EQ(::pipe2(unread, O_CLOEXEC), 0);
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const std::string file = c.through_input ? "SRC.GPN" : "R.GPN";
  const int callers = c.through_input ? ::open("SRC.GPN", O_RDONLY | O_CLOEXEC)
                                      : ::open("R.GPN", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(callers, 0);
  const pid_t run = c.through_input
                        ? start_sharing({kGpnconv, "-", "-"}, callers, unread[1], nothing)
                        : start_sharing({kGpnconv, "SLOW.GPN", "-"}, nothing, callers, nothing);
  const bool held =
      wait_until([&] { return flock_held(file, c.through_input ? " READ " : " WRITE "); });
  ::kill(run, c.signal_number);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
  ASSERT_TRUE(held) << "the run never locked " << file;
  EXPECT_TRUE(lockable(file, LOCK_EX)) << file << " is still locked, though the run is gone";
  for (const int fd : {feed, unread[0], unread[1], nothing, callers}) {
    ::close(fd);
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CallersFile,
                         testing::Values(EndedRunCase{"result_SIGTERM", SIGTERM, false},
                                         EndedRunCase{"result_SIGKILL", SIGKILL, false},
                                         EndedRunCase{"source_SIGTERM", SIGTERM, true},
                                         EndedRunCase{"source_SIGKILL", SIGKILL, true}),
                         [](const testing::TestParamInfo<EndedRunCase>& info) {
                           return info.param.what;
                         });

// Two runs handed one open file as their result, the second while the first writes it: the
// second is refused as it is for the same file opened twice, and the first's result is whole.
TEST(CommandLine, TwoRunsThatShareTheCallersResultNeverBothWriteIt) {
  TempDirectory directory;
  const std::string source = lines(kDataLine, 40) + "END\r\n";
  TempDirectory::write_file("OTHER.GPN", "  7  8.9000  1\r\nEND\r\n");
  ASSERT_EQ(::mkfifo("SLOW.GPN", 0666), 0);
  const int feed = ::open("SLOW.GPN", O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::write(feed, source.data(), 300), 300);
  const int result = ::open("R.GPN", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int errors[2];
  ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
  const pid_t first = start_sharing({kGpnconv, "SLOW.GPN", "-"}, nothing, result, nothing);
  const bool locked = wait_until([] { return write_locked("R.GPN"); });
  std::string second_said;
  int second_status = -1;
  if (locked) {
    const pid_t second = start_sharing({kGpnconv, "OTHER.GPN", "-"}, nothing, result, errors[1]);
    ::close(errors[1]);
    char buffer[512];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
      second_said.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(second, &status, 0);
    second_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const ssize_t rest = static_cast<ssize_t>(source.size()) - 300;
  EXPECT_EQ(::write(feed, source.data() + 300, static_cast<std::size_t>(rest)), rest);
  ::close(feed);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ::close(result);
  ::close(nothing);
  ::close(errors[0]);
  ASSERT_TRUE(locked) << "the first run never locked its result";
  EXPECT_EQ(second_status, 1);
  EXPECT_EQ(second_said,
            "gpnconv: standard output: error 75: access denied: another run is reading or "
            "writing it (the report shows 0 75)\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(TempDirectory::contents_of("R.GPN"), lines(kConvertedLine, 40) + "END\r\n");
}

// Standard output on a FIFO opened without waiting, as a caller may hand it over; the reader
// starts only once the FIFO is full, so the run meets a write that would wait. Each request
// written at once, and the requests gathered.
TEST(CommandLine, AStandardOutputThatDoesNotWaitIsWaitedFor) {
  TempDirectory directory;
  const int count = 10000;  // far more than a FIFO holds
  TempDirectory::write_file("SRC.GPN", lines(kDataLine, count) + "END\r\n");
  const std::string converted = lines(kConvertedLine, count) + "END\r\n";
  ASSERT_EQ(::mkfifo("OUT", 0666), 0);
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{kGpnconv, "-u", "SRC.GPN", "-"},
        std::vector<std::string>{kGpnconv, "SRC.GPN", "-"}}) {
    SCOPED_TRACE(argv[1]);
    const int reader = ::open("OUT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A writer of the test's own, that only looks whether the FIFO takes more.
    const int probe = ::open("OUT", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GE(probe, 0);
    Ended ended;
    std::atomic<bool> over = false;
    std::thread run([&] {
      ended = run_without_terminal(argv, Start().output_to("OUT", O_WRONLY | O_NONBLOCK));
      over = true;
    });
    const bool filled = wait_until([&] {
      pollfd writable{probe, POLLOUT, 0};
      return ::poll(&writable, 1, 0) == 0 || over;
    });
    EXPECT_FALSE(over) << "the run ended before the FIFO was full";
    ::close(probe);
    std::string got;
    for (;;) {
      pollfd readable{reader, POLLIN, 0};
      char buffer[4096];
      const ssize_t read = ::poll(&readable, 1, static_cast<int>(faults::kPatience.count())) == 1
                               ? ::read(reader, buffer, sizeof buffer)
                               : 0;
      if (read <= 0) {
        break;
      }
      got.append(buffer, static_cast<std::size_t>(read));
    }
    run.join();
    ::close(reader);
    EXPECT_TRUE(filled);
    EXPECT_EQ(ended.status, 0) << ended.error_output;
    EXPECT_EQ(got.size(), converted.size());
    EXPECT_TRUE(got == converted);
  }
}

// A read-only bind mount in a mount namespace of a child's own: a result there, new or old,
// is write-protected. Mounting needs root.
TEST(CommandLine, AResultOnAReadOnlyFileSystemIs70) {
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kDataLine + "END\r\n");
  std::filesystem::create_directory("ro");
  TempDirectory::write_file("ro/OLD.GPN", "old\r\n");
  const std::string said = fakes::in_child(
      [] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("ro", "ro", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, "ro", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
          return std::string("cannot mount");
        }
        std::string wrong;
        for (const std::string result : {"ro/NEW.GPN", "ro/OLD.GPN"}) {
          const Ended ended = run_without_terminal({kGpnconv, "SRC.GPN", result});
          if (ended.status != 1 ||
              ended.error_output != "gpnconv: " + result +
                                        ": error 70: the disk is write-protected (a read-only "
                                        "file system) (the report shows 0 70)\n") {
            wrong += result + ": " + ended.error_output;
          }
        }
        return wrong;
      },
      faults::kPatience);
  if (said == "cannot mount") {
    GTEST_SKIP() << "no read-only bind mount can be made here (needs root and mount namespaces)";
  }
  EXPECT_EQ(said, "");
  EXPECT_FALSE(TempDirectory::exists("ro/NEW.GPN"));
  EXPECT_EQ(TempDirectory::contents_of("ro/OLD.GPN"), "old\r\n");
}

}  // namespace
}  // namespace command_line_test
