#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <utility>

#include "tests/support/spawn.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

/// What the shell reports of its job: each change of its state, and at the end what it used.
struct JobEvent {
  // The raw wait status, to be taken apart with WIFEXITED and its kin. The struct crosses the pipe
  // as plain bytes, which works because the shell is a fork of this same program.
  int status;
  rusage usage;
};

// The message ends with the text of errno, so nothing that may change errno can come between a
// failed call and this one.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int temporary_file() {
  char name[] = "/tmp/e2e-stderr-XXXXXX";
  const int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    fail("mkostemp");
  }
  // Without its name the file lasts as long as a descriptor to it is open, and nothing is left
  // behind in /tmp.
  unlink(name);
  return fd;
}

std::string read_whole(int fd) {
  std::string content;
  char buffer[4096];
  for (off_t offset = 0;;) {
    // The job writes through a descriptor that shares this file's offset. pread leaves that offset
    // alone; seeking back to read would move the place where the job writes next.
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got <= 0) {
      return content;
    }
    content.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

// U+00E9, for example, takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void append_utf8(std::string& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

/// `bytes` through `converter`, a byte it cannot convert as "?"; unchanged without one.
std::string recode(iconv_t converter, std::string_view bytes) {
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::string(bytes);
  }
  std::string out;
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  while (in_left > 0) {
    char buffer[256];
    char* next = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &in_left, &next, &room);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    // E2BIG means just that `buffer` is full: iconv has moved `in` and `in_left` on, and the next
    // round takes the rest. Any other error stops at the offending byte, which is stepped over. A
    // two-byte character the target charset lacks can therefore give two question marks.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';
      ++in;
      --in_left;
    }
  }
  return out;
}

}  // namespace

// The order matters: the window size is set before a program can ask for it, the converters are
// open before type() uses them, and the job starts last, once the keys typed ahead are queued. A
// step that fails with fail() throws std::runtime_error.
PtySession::PtySession(const std::vector<std::string>& argv, PtyOptions options)
    : options_(std::move(options)), rows_(options_.rows), columns_(options_.columns) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    fail("posix_openpt");
  }
  const char* slave_name = ptsname(master_);
  slave_ = slave_name ? open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave_ < 0) {
    fail("open the pty slave");
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  ioctl(master_, TIOCSWINSZ, &size);
  // pump_once() reads the master until it runs dry, and type() relies on EAGAIN when the pty is
  // full; a blocking master could hang either.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  tcgetattr(master_, &modes_before_);

  vterm_ = vterm_new(options_.rows, options_.columns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // The emulator keeps the pointer, not a copy.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks set{};
    set.settermprop = on_settermprop;
    set.bell = on_bell;
    set.sb_pushline = on_scrolled_off;
    return set;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vterm_, on_output, this);
  vterm_input_write(vterm_, options_.emulator_preamble.data(), options_.emulator_preamble.size());
  other_properties_set_.clear();  // the reset's own

  error_file_ = temporary_file();
  if (!options_.terminal_charset.empty()) {
    decode_ = iconv_open("UTF-8", options_.terminal_charset.c_str());
    encode_ = iconv_open(options_.terminal_charset.c_str(), "UTF-8");
    if (decode_ == reinterpret_cast<iconv_t>(-1) || encode_ == reinterpret_cast<iconv_t>(-1)) {
      fail("iconv_open " + options_.terminal_charset);
    }
  }
  type(options_.typed_ahead);
  // Recoded as type() does it, because the queue counts the bytes that went in and not those of
  // the UTF-8 text.
  wait_until_queued(recode(encode_, options_.typed_ahead));
  start_under_shell(argv);
}

// The pty moves what the master is given to the slave's queue in the background: keys typed
// before the start must all be there when the program first looks. The queue counts whole lines.
void PtySession::wait_until_queued(std::string_view typed) {
  const std::size_t last_line_end = typed.find_last_of("\r\n");
  // Keys after the last Enter are not waited for. For "A\rB\r" the last line end is at 3, so the
  // wait lasts until 4 bytes are queued.
  if (last_line_end == std::string_view::npos) {
    return;
  }
  // Running out of time is no failure here: the program then starts with whatever has arrived.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int queued = 0;
  while (ioctl(slave_, FIONREAD, &queued) == 0 &&
         static_cast<std::size_t>(queued) <= last_line_end &&
         std::chrono::steady_clock::now() < give_up) {
    sched_yield();
  }
}

namespace {

// What the stand-in shell is told to do with its terminal.
constexpr char kShellTakesTerminal = 'b';
constexpr char kShellGivesTerminal = 'f';

/// The stand-in shell's life after it started its job: reports each change of the job's state
/// on `events` and moves the terminal's foreground as `commands` tell, until the job ends.
[[noreturn]] void serve_as_shell(pid_t job, int slave, int events, int commands,
                                 int child_changes) {
  pollfd poll_fds[2] = {{child_changes, POLLIN, 0}, {commands, POLLIN, 0}};
  for (;;) {
    if (poll(poll_fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      _exit(1);
    }
    if (poll_fds[1].revents != 0) {
      char command = 0;
      if (read(commands, &command, 1) != 1) {
        // poll passes over a negative descriptor; the closed pipe would otherwise wake it again at
        // once, for ever.
        poll_fds[1].fd = -1;  // the test has gone; the job's end is still reported
      } else {
        tcsetpgrp(slave, command == kShellTakesTerminal ? getpgrp() : job);
      }
    }
    if (poll_fds[0].revents == 0) {
      continue;
    }
    signalfd_siginfo info{};
    if (read(child_changes, &info, sizeof info) != sizeof info) {
      _exit(1);
    }
    JobEvent event{};
    // A pending SIGCHLD is not queued twice, so one record may stand for several changes; wait4 is
    // asked until it has no more to tell.
    while (wait4(job, &event.status, WNOHANG | WUNTRACED | WCONTINUED, &event.usage) == job) {
      // An event is far smaller than PIPE_BUF, so it goes into the pipe in one piece and the
      // reader never meets half of one.
      if (write(events, &event, sizeof event) != sizeof event) {
        _exit(1);
      }
      // Stops and continues keep the shell serving; it leaves with its job, which is what the
      // destructor's waitpid waits for.
      if (WIFEXITED(event.status) || WIFSIGNALED(event.status)) {
        _exit(0);
      }
    }
  }
}

}  // namespace

// Forks twice: the test forks the shell, and the shell forks the job that becomes the program. The
// events pipe carries the job's process id first and JobEvents from then on.
void PtySession::start_under_shell(const std::vector<std::string>& argv) {
  int events[2];
  int commands[2];
  if (pipe2(events, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
  std::vector<char*> arguments = fakes::argv_pointers(argv);
  const bool hangup_ignored = options_.hangup_ignored;
  const char* directory = options_.directory.empty() ? nullptr : options_.directory.c_str();
  const std::string& locale = options_.locale;
  // Taken before the fork, so a time measured from here includes starting the shell and the job.
  started_at_ = Clock::now();
  shell_ = fork();
  if (shell_ < 0) {
    fail("fork");
  }
  if (shell_ == 0) {
    // The shell: leads the terminal's session and waits for its one job, as a shell would, so
    // the job's process group is not orphaned and stops from SIGTSTP. Reports each change.
    close(events[0]);
    // With its own copy of the writing end open, the shell would never see that the test has gone.
    close(commands[1]);
    // A copy kept here, or inherited by the job, would hold the pty open after hang_up() closes
    // the test's.
    close(master_);
    signal(SIGHUP, SIG_IGN);  // the shell outlives a hang-up to report its job's end
    // Only a session leader without a controlling terminal can take one, so this must come before
    // TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    // Held: the job's changes come through a descriptor, and a shell in the background may
    // still move the foreground.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGCHLD);
    sigaddset(&held, SIGTTOU);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    sigset_t child_only;
    sigemptyset(&child_only);
    sigaddset(&child_only, SIGCHLD);
    // SIGCHLD is blocked before the job is forked, so even a job that ends at once leaves its
    // signal to be read here.
    const int child_changes = signalfd(-1, &child_only, SFD_CLOEXEC);
    const pid_t job = fork();
    if (job == 0) {
      // The job, in its own process group in the foreground (SIGTTOU still held for the change).
      setpgid(0, 0);
      tcsetpgrp(slave_, getpid());
      fakes::restore_shell_signals();
      if (hangup_ignored) {
        // An ignored signal stays ignored across exec, so the program starts with it that way, as
        // under nohup.
        signal(SIGHUP, SIG_IGN);
      }
      if (!locale.empty()) {
        setenv("LC_ALL", locale.c_str(), 1);
      }
      // With these on the null device and slave_ closed by exec, the program reaches the pty only
      // as its controlling terminal.
      dup2(null_device, STDIN_FILENO);
      dup2(null_device, STDOUT_FILENO);
      dup2(error_file_, STDERR_FILENO);
      if (directory != nullptr && chdir(directory) != 0) {
        _exit(127);
      }
      execvp(arguments[0], arguments.data());
      // A program that cannot be started shows up as exit code 127, as in a shell, and not as an
      // exception in the test.
      _exit(127);
    }
    // Set on both sides of the fork: whichever process runs first, the group exists before the
    // shell may have to give it the terminal.
    setpgid(job, job);
    const int job_id = job;
    if (child_changes < 0 || write(events[1], &job_id, sizeof job_id) != sizeof job_id) {
      _exit(1);
    }
    serve_as_shell(job, slave_, events[1], commands[0], child_changes);
  }
  close(null_device);
  close(events[1]);
  close(commands[0]);
  events_ = events[0];
  commands_ = commands[1];
  pollfd poll_fd{events_, POLLIN, 0};
  int job_id = -1;
  // Takes exactly the process id, which leaves the pipe at the start of the first JobEvent. The
  // pipe turns non-blocking only after this, for pump_once() to drain.
  if (poll(&poll_fd, 1, 5000) != 1 || read(events_, &job_id, sizeof job_id) != sizeof job_id) {
    fail("start the job");
  }
  job_ = job_id;
  fcntl(events_, F_SETFL, fcntl(events_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  // The shell exits only after its job, so a job still running or stopped must be killed or the
  // waitpid below would not return.
  if (!exit_status_) {
    kill(job_, SIGKILL);
  }
  int status = 0;
  waitpid(shell_, &status, 0);
  vterm_free(vterm_);
  for (const iconv_t converter : {decode_, encode_}) {
    if (converter != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(converter);
    }
  }
  close(master_);
  close(slave_);
  close(events_);
  close(commands_);
  close(error_file_);
}

void PtySession::type(std::string_view text) {
  const std::string encoded = recode(encode_, text);
  std::string_view bytes = encoded;
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EAGAIN) {
      pump_once(milliseconds(10));  // the program's output must flow for it to read
      continue;
    }
    if (written <= 0) {
      fail("type into the pty");
    }
    // The pty may take just part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Waits at most `wait` for output or an event, then takes in all that is ready of both.
void PtySession::pump_once(milliseconds wait) {
  pollfd poll_fds[2] = {{master_, POLLIN, 0}, {events_, POLLIN, 0}};
  if (poll(poll_fds, 2, static_cast<int>(wait.count())) <= 0) {
    return;
  }
  JobEvent event{};
  while (read(events_, &event, sizeof event) == sizeof event) {
    if (WIFEXITED(event.status) || WIFSIGNALED(event.status)) {
      exit_status_ = event.status;
      usage_ = event.usage;
      ended_at_ = Clock::now();
    }
    // The last change counts: a stop and a continue read in one go leave this false, and so does
    // the job's end.
    stopped_ = WIFSTOPPED(event.status);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    // Covers both a pty that is empty for now and, after hang_up(), a master that is closed.
    if (got <= 0) {
      return;
    }
    // The transcript keeps the program's own bytes; the emulator gets them recoded to UTF-8.
    transcript_.append(buffer, static_cast<std::size_t>(got));
    const std::string shown =
        recode(decode_, std::string_view(buffer, static_cast<std::size_t>(got)));
    vterm_input_write(vterm_, shown.data(), shown.size());
  }
}

// Asks `done` before the first pump, so a condition that already holds gives true even with no
// time left. Each pump waits 20 ms at most, and less when the deadline is nearer.
bool PtySession::pump_until(const std::function<bool()>& done, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pump_once(std::min(left, milliseconds(20)));
  }
  return true;
}

bool PtySession::wait_for_text(int row, std::string_view text, milliseconds timeout) {
  // row_text() keeps trailing blanks, so a text ending in one, such as "? ", is found even with
  // nothing after it.
  return pump_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout);
}

// Gives the raw wait status, none if the job is still running: exit code 1 reads as 256 until
// WEXITSTATUS takes it apart.
std::optional<int> PtySession::wait_for_exit(milliseconds timeout) {
  pump_until([&] { return exit_status_.has_value(); }, timeout);
  pump_once(milliseconds(0));  // what it wrote last
  return exit_status_;
}

bool PtySession::wait_for_stop(milliseconds timeout) {
  return pump_until([&] { return stopped_; }, timeout);
}

// Also true at once for a job that was never stopped, and for one that has ended.
bool PtySession::wait_for_continue(milliseconds timeout) {
  return pump_until([&] { return !stopped_; }, timeout);
}

// Reaches the emulator alone: the program does not learn of it and the transcript does not hold
// it.
void PtySession::scribble(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// Goes to the job's own process and not to its group.
void PtySession::send_signal(int signal_number) {
  kill(job_, signal_number);
}

void PtySession::suspend_output() {
  tcflow(slave_, TCOOFF);
}

void PtySession::resume_output() {
  tcflow(slave_, TCOON);
}

void PtySession::shell_takes_terminal() {
  tell_shell(kShellTakesTerminal);
}

void PtySession::shell_gives_terminal() {
  tell_shell(kShellGivesTerminal);
}

void PtySession::tell_shell(char command) {
  // setsid made the shell the leader of its own group and setpgid did so for the job, so each
  // process id is also the group id that tcgetpgrp gives.
  const pid_t wanted = command == kShellTakesTerminal ? shell_ : job_;
  if (write(commands_, &command, 1) != 1) {
    fail("tell the shell");
  }
  // Returns only once the kernel shows the new foreground group, so the caller's next step finds
  // the change made.
  if (!pump_until([&] { return tcgetpgrp(master_) == wanted; }, milliseconds(10000))) {
    fail("the shell did not move the foreground");
  }
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel signals the foreground group
  const int scrolled_off = lines_scrolled_off_;
  vterm_set_size(vterm_, rows, columns);
  lines_scrolled_off_ = scrolled_off;  // the emulator's own doing, when it loses rows
  rows_ = rows;
  columns_ = columns;
  // Wipes the old picture, so what shows afterwards was drawn after the resize.
  scribble("\x1b[2J\x1b[H");
  // The ioctl signals only the foreground group, and only when the size differs. This reaches the
  // job's group in either case, so the program may get the signal twice.
  kill(-job_, SIGWINCH);  // as a terminal that reports the change itself would
}

void PtySession::hang_up() {
  close(master_);
  master_ = -1;  // poll passes over it from now on
}

std::string PtySession::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    const VTermScreenCell c = cell(row, column);
    // A cell nothing was written to holds 0 and reads as a blank. Only the first code point of a
    // cell is taken, so combining marks are left out.
    append_utf8(text, c.chars[0] == 0 ? U' ' : c.chars[0]);
  }
  return text;
}

std::vector<std::string> PtySession::rows(int first, int last) const {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) {
    std::string text = row_text(row);
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

VTermScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell c{};
  // The emulator counts from 0: the top left cell, 1, 1 here, is 0, 0 there. cursor() adds the 1
  // back.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  return c;
}

Position PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

// The colour the next character would be written in, whatever the cells on the screen hold.
VTermColor PtySession::pen_foreground() const {
  VTermValue value{};
  vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_FOREGROUND, &value);
  return value.color;
}

VTermColor PtySession::pen_background() const {
  VTermValue value{};
  vterm_state_get_penattr(vterm_obtain_state(vterm_), VTERM_ATTR_BACKGROUND, &value);
  return value.color;
}

termios PtySession::modes() const {
  termios modes{};
  // After hang_up() this call fails and the modes stay all zero.
  tcgetattr(master_, &modes);
  return modes;
}

void PtySession::set_modes(const termios& modes) {
  tcsetattr(master_, TCSANOW, &modes);
}

// Reads in the program's place, so the keys are gone from the queue afterwards. While the terminal
// is in line mode, a line without its Enter is not given.
std::string PtySession::unread_input() {
  std::string input;
  fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
  char buffer[256];
  for (;;) {
    const ssize_t got = read(slave_, buffer, sizeof buffer);
    if (got <= 0) {
      return input;
    }
    input.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string PtySession::error_output() const {
  return read_whole(error_file_);
}

// What the emulator answers to a query such as ESC[6n goes in at the master, so the program reads
// it like typed keys.
void PtySession::on_output(const char* bytes, size_t length, void* self) {
  auto* session = static_cast<PtySession*>(self);
  if (session->options_.emulator_answers) {
    const ssize_t written = write(session->master_, bytes, length);
    (void)written;  // a few bytes of answer always fit
  }
}

int PtySession::on_settermprop(VTermProp property, VTermValue* value, void* self) {
  auto* session = static_cast<PtySession*>(self);
  if (property == VTERM_PROP_CURSORVISIBLE) {
    session->cursor_visible_ = value->boolean != 0;
  } else {
    // Kept in order and with repeats; the constructor empties the list after the emulator's reset.
    session->other_properties_set_.push_back(property);
  }
  return 1;
}

int PtySession::on_bell(void* self) {
  ++static_cast<PtySession*>(self)->bells_;
  return 1;
}

int PtySession::on_scrolled_off(int, const VTermScreenCell*, void* self) {
  ++static_cast<PtySession*>(self)->lines_scrolled_off_;
  return 1;
}

bool type_names(PtySession& session, std::string_view source, std::string_view result,
                milliseconds patience) {
  // Each name waits for its own prompt, the first on row 1 and the second on row 2. Each wait has
  // the full `patience`, so the whole can take twice that.
  for (const auto& [row, name] : {std::pair{1, source}, std::pair{2, result}}) {
    if (!session.wait_for_text(row, "? ", patience)) {
      return false;
    }
    session.type(name);
    session.type("\r");
  }
  return true;
}

std::optional<std::string> first_unexpected_control(std::string_view transcript) {
  static const std::regex allowed("\x1b\\[(6n|c|0;37;40m|2J|0m|\\?25h|[0-9]+;[0-9]+H)");
  std::size_t i = 0;
  while (i < transcript.size()) {
    const auto byte = static_cast<unsigned char>(transcript[i]);
    if (byte == 0x1B) {
      std::cmatch match;
      const char* begin = transcript.data() + i;
      const char* end = transcript.data() + transcript.size();
      // match_continuous ties the match to this ESC; without it, an allowed sequence further on
      // would hide an unexpected one here.
      if (!std::regex_search(begin, end, match, allowed, std::regex_constants::match_continuous)) {
        return "unexpected escape sequence at byte " + std::to_string(i) + ": ESC" +
               std::string(transcript.substr(i + 1, 12));
      }
      i += static_cast<std::size_t>(match.length(0));
      continue;
    }
    // The bell, 7, is the one control byte let through; even carriage return and line feed are
    // reported.
    if ((byte < 0x20 && byte != 0x07) || byte == 0x7F) {
      return "control byte " + std::to_string(byte) + " at byte " + std::to_string(i);
    }
    // UTF-8 spells U+0080 to U+009F as C2 80 to C2 9F: C2 85 is reported, while C2 A9 passes as a
    // character.
    if (byte == 0xC2 && i + 1 < transcript.size() &&
        static_cast<unsigned char>(transcript[i + 1]) <= 0x9F) {
      return "C1 control at byte " + std::to_string(i);
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace e2e
