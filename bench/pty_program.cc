/*
 * Runs a program on a pseudo-terminal, feeds what it prints to a libvterm screen and measures its
 * time and memory through wait4. The constructor opens the terminal, builds the emulator and
 * forks; from then on the parent keeps the master alone, and pump_once is the one place that reads
 * it. The screen therefore moves on only while a caller waits. wait_for_exit comes last: it drains
 * the terminal and reaps the child, after which the destructor has nothing to kill. run_plain
 * takes the same measurement without a terminal.
 */
#include "bench/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

// Shared by the terminal's window size and the emulator: if they differed, the program would lay
// out its screen for another size than row_text reads.
constexpr int kRows = 25;
constexpr int kColumns = 80;

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The pointers borrow the strings of `argv`, which must outlive them; execvp finds the end of the
// list by the null pointer.
std::vector<char*> argv_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& argument : argv) {
    pointers.push_back(const_cast<char*>(argument.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// For code points up to U+FFFF, in one to three bytes. U+0444 takes two: 0xC0 | 0x11 is D1 and
// 0x80 | 0x04 is 84.
void append_utf8(std::string& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

double seconds_of(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// wait4 rather than waitpid, because it also hands over the child's resource usage. The wall time
// ends when the wait returns; the status stays undecoded.
Cost reap(pid_t child, Clock::time_point started_at) {
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      fail("wait4");
    }
  }
  return {seconds_between(started_at, Clock::now()), seconds_of(usage.ru_utime),
          seconds_of(usage.ru_stime), usage.ru_maxrss, status};
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& directory,
                       bool emulator_answers)
    : answers_(emulator_answers) {
  // O_CLOEXEC keeps the master out of the executed program, and O_NOCTTY keeps the terminal from
  // becoming the harness's own.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    fail("posix_openpt");
  }
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  ioctl(master_, TIOCSWINSZ, &size);
  // Opened here so that the terminal has a descriptor from the start: the master reads EIO
  // only once the program has closed its last one.
  const char* slave_name = ptsname(master_);
  const int slave = slave_name ? open(slave_name, O_RDWR | O_NOCTTY) : -1;
  if (slave < 0) {
    fail("open the pty slave");
  }

  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
  // The emulator's replies leave through this callback, which runs inside vterm_input_write, so
  // they are sent while pump_once handles the query.
  vterm_output_set_callback(vterm_, on_output, this);

  std::vector<char*> arguments = argv_pointers(argv);
  // Read just before the fork, so that setting up the terminal and the emulator is not counted.
  started_at_ = Clock::now();
  child_ = fork();
  if (child_ < 0) {
    fail("fork");
  }
  if (child_ == 0) {
    // A new session whose first terminal becomes its controlling terminal, as a login has.
    setsid();
    // TIOCSCTTY is granted only to a session leader without a terminal, hence after setsid. _exit
    // leaves the parent's copied stdio buffers unflushed.
    if (ioctl(slave, TIOCSCTTY, 0) != 0 || chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    if (slave > STDOUT_FILENO) {
      close(slave);
    }
    // Ignored signals stay ignored across exec; the program should start with the defaults
    // whatever the harness has set.
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
      signal(signal_number, SIG_DFL);
    }
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  // While the parent held this descriptor, the master would never report the end of the program.
  close(slave);
}

// Once reaped, the process number may belong to another process, so it is signalled only before
// that.
PtyProgram::~PtyProgram() {
  if (!reaped_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  vterm_free(vterm_);
  close(master_);
}

void PtyProgram::on_output(const char* bytes, size_t length, void* self) {
  auto& program = *static_cast<PtyProgram*>(self);
  if (!program.answers_) {
    return;
  }
  while (length > 0) {
    const ssize_t written = write(program.master_, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// True also when nothing came in time or a signal broke the read; the caller looks at its own
// deadline.
bool PtyProgram::pump_once(std::chrono::milliseconds wait) {
  pollfd poll_fd{master_, POLLIN, 0};
  const int ready = poll(&poll_fd, 1, static_cast<int>(wait.count()));
  if (ready <= 0) {
    return true;
  }
  char buffer[65536];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    vterm_input_write(vterm_, buffer, static_cast<size_t>(got));
    return true;
  }
  if (got < 0 && errno == EINTR) {
    return true;
  }
  closed_ = true;  // EIO: every descriptor of the terminal is closed, the program has ended
  return false;
}

bool PtyProgram::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Under a millisecond left is cut to 0, and poll would then return at once; waiting at least 1
    // ms keeps the loop from spinning.
    if (closed_ || left.count() < 0 || !pump_once(std::max(left, std::chrono::milliseconds(1)))) {
      return done();
    }
  }
  return true;
}

bool PtyProgram::wait_for_text(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return pump_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout);
}

void PtyProgram::type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    fail("type");
  }
}

// Rows count from 1 here and from 0 in the emulator. A cell never written holds 0 and becomes a
// blank, so columns keep their places.
std::string PtyProgram::row_text(int row) const {
  std::string text;
  for (int column = 0; column < kColumns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column}, &cell);
    append_utf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return text;
}

// Works only before wait_for_exit: the /proc entry goes when the child is reaped.
double PtyProgram::cpu_seconds() const {
  // The first field is the time spent on a CPU, in nanoseconds.
  std::ifstream schedstat("/proc/" + std::to_string(child_) + "/schedstat");
  double nanoseconds = 0;
  if (!(schedstat >> nanoseconds)) {
    fail("/proc/PID/schedstat");
  }
  return nanoseconds / 1e9;
}

// Has no time limit. Reading on to the end matters, since a program whose output nobody takes
// would block and never exit.
Cost PtyProgram::wait_for_exit() {
  while (!closed_) {
    pump_once(std::chrono::milliseconds(1000));
  }
  reaped_ = true;
  return reap(child_, started_at_);
}

Cost run_plain(const std::vector<std::string>& argv) {
  std::vector<char*> arguments = argv_pointers(argv);
  const Clock::time_point started_at = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    fail("fork");
  }
  if (child == 0) {
    const int null_device = open("/dev/null", O_RDWR);
    dup2(null_device, STDIN_FILENO);
    dup2(null_device, STDOUT_FILENO);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  return reap(child, started_at);
}

}  // namespace bench
