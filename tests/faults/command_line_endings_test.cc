// Runs from the command line that end otherwise than by themselves: an ending signal while the
// program waits for more of its source, and a reader of the result that leaves. Gathered or a
// request at a time, the result holds every whole request made before, and the ending is the same.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace faults {
namespace {

/// A source of one kind of line, and what the program makes of it.
struct Listing {
  const char* name;
  std::string program;
  std::string head;  // the lines before the data lines, copied as they are
  std::string data_line;
  std::string converted_line;
  /// The sizes of the write requests the head's lines and a data line are written in.
  std::vector<std::size_t> head_requests;
  std::vector<std::size_t> line_requests;
};

const Listing kListings[] = {
    {"gpnconv",
     kGpnconv,
     "",
     "  1  2.345  6.789\r\n",
     "  1  2345.  6789.\r\n",
     {},
     {2, 1, 2, 5, 2, 5, 2}},
    {"genconv", kGenconv, "HEAD\r\n", "1.234 5.678\r\n", "1234. 5678.\r\n", {4, 2}, {5, 1, 5, 2}},
};

/// Whether `size` bytes of the result end where one of its write requests ends.
bool ends_a_request(const Listing& listing, std::size_t size) {
  std::size_t end = 0;
  for (const std::size_t request : listing.head_requests) {
    if (size == end) {
      return true;
    }
    end += request;
  }
  for (;;) {
    for (const std::size_t request : listing.line_requests) {
      if (size <= end) {
        return size == end;
      }
      end += request;
    }
  }
}

// Less than a pipe holds, and less than the gathered writes hold: nothing of it is written out
// before the signal unless the handler writes it.
constexpr std::size_t kDataLines = 2500;

/// The program started in a session of its own, its standard output and error `output` and
/// `errors` where given, else /dev/null, as its standard input is.
pid_t start(const std::vector<std::string>& argv, int output = -1, int errors = -1) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    fakes::restore_shell_signals();
    ::setsid();
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(output >= 0 ? output : nothing, STDOUT_FILENO);
    ::dup2(errors >= 0 ? errors : nothing, STDERR_FILENO);
    std::vector<char*> arguments = fakes::argv_pointers(argv);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
  return child;
}

/// What is left to read from `fd` until its writers are gone, appended to `into`.
void read_to_the_end(int fd, std::string& into) {
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

// Waits until the program has taken every byte written to the FIFO `writer`: each read it makes
// is an access that inotify tells.
bool wait_until_taken(int writer, int watch) {
  for (;;) {
    int left = 0;
    if (::ioctl(writer, FIONREAD, &left) != 0) {
      return false;
    }
    if (left == 0) {
      return true;
    }
    pollfd accessed{watch, POLLIN, 0};
    if (::poll(&accessed, 1, static_cast<int>(kPatience.count())) != 1) {
      return false;
    }
    char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    }
  }
}

// The lines a program has converted once it waits for the block after the last full one: a
// line is taken when the byte behind its line end can be looked at.
std::size_t lines_converted(std::size_t head_size, std::size_t line_size, std::size_t written) {
  constexpr std::size_t kBlock = 128;
  const std::size_t available = written / kBlock * kBlock;
  std::size_t lines = 0;
  while (head_size + (lines + 1) * line_size < available) {
    ++lines;
  }
  return lines;
}

std::string repeated(const std::string& line, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += line;
  }
  return text;
}

TEST(CommandLineEndings, AnEndingSignalLeavesEveryWholeRequestAndIsTheStatus) {
  for (const Listing& listing : kListings) {
    for (const bool unbuffered : {false, true}) {
      for (const int signal_number : {SIGTERM, SIGHUP}) {
        const std::string what = std::string(listing.name) + (unbuffered ? " -u" : "") +
                                 " signal " + std::to_string(signal_number);
        TempDirectory directory;
        ASSERT_EQ(::mkfifo("SRC", 0600), 0);
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(::inotify_add_watch(watch, "SRC", IN_ACCESS), 0);
        std::vector<std::string> argv = {listing.program};
        if (unbuffered) {
          argv.emplace_back("-u");
        }
        argv.insert(argv.end(), {"SRC", "OUT"});
        const pid_t child = start(argv);
        const int writer = ::open("SRC", O_WRONLY | O_CLOEXEC);  // once the program reads it
        ASSERT_GE(writer, 0) << what;
        const std::string source = listing.head + repeated(listing.data_line, kDataLines);
        ASSERT_EQ(::write(writer, source.data(), source.size()),
                  static_cast<ssize_t>(source.size()));
        EXPECT_TRUE(wait_until_taken(writer, watch)) << what;

        ::kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(writer);
        ::close(watch);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << what << ": status " << status;
        const std::size_t lines =
            lines_converted(listing.head.size(), listing.data_line.size(), source.size());
        ASSERT_GT(lines, kDataLines - 20) << what;  // all but the last block's
        EXPECT_EQ(TempDirectory::contents_of("OUT"),
                  listing.head + repeated(listing.converted_line, lines))
            << what;
      }
    }
  }
}

/// SRC, `many` data lines of `listing` and the end its program needs; what the program makes of it.
std::string write_whole_source(const Listing& listing, std::size_t many) {
  TempDirectory::write_file("SRC", listing.head + repeated(listing.data_line, many) + "END\r\n" +
                                       (listing.head.empty() ? "" : "END\r\n"));
  return listing.head + repeated(listing.converted_line, many);
}

// A run into a pipe: its status and standard error, and what the reader got before it left.
struct PipedRun {
  int status = -1;
  std::string error_output;
  std::string read;
};

PipedRun run_into_pipe(const std::vector<std::string>& argv, std::size_t read_before_leaving) {
  int result[2];
  int errors[2];
  if (::pipe2(result, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
    return {};
  }
  // A reader gone before the first write is gone before the run starts: closed after the fork,
  // a parent kept waiting by the scheduler could leave the first block room in the pipe.
  if (read_before_leaving == 0) {
    ::close(result[0]);
    result[0] = -1;
  }
  const pid_t child = start(argv, result[1], errors[1]);
  ::close(result[1]);
  ::close(errors[1]);
  PipedRun run;
  char buffer[4096];
  while (run.read.size() < read_before_leaving) {
    const ssize_t got =
        ::read(result[0], buffer, std::min(sizeof buffer, read_before_leaving - run.read.size()));
    if (got <= 0) {
      break;
    }
    run.read.append(buffer, static_cast<std::size_t>(got));
  }
  if (result[0] >= 0) {
    ::close(result[0]);  // the reader leaves
  }
  read_to_the_end(errors[0], run.error_output);
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A line on standard error without the place it names: "... (at source line 5; ...)".
std::string what_failed(const std::string& error_line) {
  return error_line.substr(0, error_line.find(" (at "));
}

TEST(CommandLineEndings, AReaderThatLeavesEndsTheRunAlikeGatheredOrNot) {
  for (const Listing& listing : kListings) {
    TempDirectory directory;
    const std::size_t many = 200'000;  // far more than a pipe holds
    const std::string whole = write_whole_source(listing, many);
    // Gone before the first write: both ways fail at the first request, with the same line.
    const PipedRun gathered = run_into_pipe({listing.program, "SRC", "-"}, 0);
    const PipedRun at_once = run_into_pipe({listing.program, "-u", "SRC", "-"}, 0);
    EXPECT_EQ(gathered.status, 1) << listing.name;
    EXPECT_EQ(at_once.status, 1) << listing.name;
    EXPECT_NE(gathered.error_output, "") << listing.name;
    EXPECT_EQ(gathered.error_output, at_once.error_output) << listing.name;
    // Gone during the run: the same ending, and what it read is the result's beginning.
    for (const bool unbuffered : {false, true}) {
      std::vector<std::string> argv = {listing.program, "SRC", "-"};
      if (unbuffered) {
        argv.insert(argv.begin() + 1, "-u");
      }
      const PipedRun run = run_into_pipe(argv, 100'000);
      EXPECT_EQ(run.status, 1) << listing.name << " unbuffered " << unbuffered;
      EXPECT_EQ(run.read, whole.substr(0, run.read.size())) << listing.name;
      EXPECT_EQ(run.read.size(), 100'000u) << listing.name;
      // What failed and why as the run the reader left at once tells it; where is a matter of
      // when the reader left.
      EXPECT_EQ(what_failed(run.error_output), what_failed(gathered.error_output))
          << run.error_output;
    }
  }
}

// Whether `child` sleeps in the system call `number`, as the gathered writes wait for a full
// pipe in ppoll: /proc tells the system call a sleeping process is in.
bool sleeps_in(pid_t child, long number) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  const std::string call = std::to_string(number) + " ";
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream syscall("/proc/" + std::to_string(child) + "/syscall");
    std::string line;
    if (std::getline(syscall, line) && line.starts_with(call)) {
      return true;
    }
    ::sched_yield();
  }
  return false;
}

// The reader takes a little of a full pipe and the run is ended while it writes on into the
// room made or waits again: the pipe never holds part of a request.
TEST(CommandLineEndings, AnEndingSignalWhileThePipeIsFullLeavesWholeRequests) {
  for (const Listing& listing : kListings) {
    for (const std::size_t taken : {1000u, 5000u, 10'000u, 20'000u}) {
      const std::string what = std::string(listing.name) + " " + std::to_string(taken);
      TempDirectory directory;
      const std::size_t many = 100'000;
      const std::string whole = write_whole_source(listing, many);
      int result[2];
      ASSERT_EQ(::pipe2(result, O_CLOEXEC), 0);
      const pid_t child = start({listing.program, "SRC", "-"}, result[1]);
      ::close(result[1]);
      ASSERT_TRUE(sleeps_in(child, SYS_ppoll)) << what;
      std::string read(taken, '\0');
      ASSERT_EQ(::read(result[0], read.data(), taken), static_cast<ssize_t>(taken)) << what;
      ::kill(child, SIGTERM);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      read_to_the_end(result[0], read);
      ::close(result[0]);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << what;
      EXPECT_TRUE(read == whole.substr(0, read.size())) << what;
      EXPECT_TRUE(ends_a_request(listing, read.size()))
          << what << ": the pipe held " << read.size() << " bytes, ending \""
          << read.substr(read.size() - 12) << "\"";
    }
  }
}

// A check's findings fill the pipe and the check is ended while it waits: what the reader gets
// are whole lines.
TEST(CommandLineEndings, ACheckEndedWhileThePipeIsFullLeavesWholeLines) {
  TempDirectory directory;
  // A finding each line: a point with one digit behind it.
  TempDirectory::write_file("SRC.GPN", repeated("  1  2.5  3\r\n", 5000) + "END\r\n");
  int result[2];
  ASSERT_EQ(::pipe2(result, O_CLOEXEC), 0);
  const pid_t child = start({kGpnconv, "--check", "SRC.GPN"}, result[1]);
  ::close(result[1]);
  ASSERT_TRUE(sleeps_in(child, SYS_write));
  // Less room than a piece: the check waits on.
  std::string read(1000, '\0');
  ASSERT_EQ(::read(result[0], read.data(), read.size()), static_cast<ssize_t>(read.size()));
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  read_to_the_end(result[0], read);
  ::close(result[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  ASSERT_GT(read.size(), 60'000u);
  EXPECT_EQ(read.back(), '\n') << "the last line cut: \"" << read.substr(read.size() - 40) << "\"";
  EXPECT_EQ(read.substr(0, 14), "SRC.GPN:1: \"2.");
}

// The signal comes while the run waits for a full pipe, and its handler writes out what the
// reader has made room for: the run must end there, not go on to write those bytes again.
TEST(CommandLineEndings, AnEndingSignalInTheWaitForAFullPipeWritesNoByteTwice) {
  for (const Listing& listing : kListings) {
    TempDirectory directory;
    const std::size_t many = 100'000;  // blocks beyond what the pipe holds
    const std::string whole = write_whole_source(listing, many);
    int result[2];
    ASSERT_EQ(::pipe2(result, O_CLOEXEC), 0);
    // Larger than a gathered block, so that the room made holds all its handler writes.
    ASSERT_GT(::fcntl(result[1], F_SETPIPE_SZ, 256 * 1024), 0);
    const pid_t child = start({listing.program, "SRC", "-"}, result[1]);
    ::close(result[1]);
    ASSERT_TRUE(sleeps_in(child, SYS_ppoll)) << listing.name;
    ::kill(child, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    // The room: everything the pipe holds, read while the run cannot write.
    std::string read;
    char buffer[4096];
    for (int left = 0; ::ioctl(result[0], FIONREAD, &left) == 0 && left > 0;) {
      const ssize_t got = ::read(result[0], buffer, std::min<std::size_t>(sizeof buffer, left));
      ASSERT_GT(got, 0);
      read.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(child, SIGTERM);
    ::kill(child, SIGCONT);
    read_to_the_end(result[0], read);
    ::close(result[0]);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << listing.name << ": status " << status;
    ASSERT_LT(read.size(), whole.size()) << listing.name;
    EXPECT_TRUE(read == whole.substr(0, read.size()))
        << listing.name << ": " << read.size() << " bytes, not the result's beginning from byte "
        << std::distance(read.begin(),
                         std::mismatch(read.begin(), read.end(), whole.begin()).first);
  }
}

}  // namespace
}  // namespace faults
