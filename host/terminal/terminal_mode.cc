#include "host/terminal/terminal_mode.h"

#include <cerrno>
#include <csignal>
#include <string_view>

#include <termios.h>

#include "host/terminal/escape_sequences.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int kIgnorableSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Reached from the signal handlers, so plain data set before they are installed.
struct ModeState {
  int fd = -1;
  termios saved{};
  termios raw{};
  struct sigaction previous_ending[kEndingSignalCount] {};
  struct sigaction previous_stop {};
  struct sigaction previous_continue {};
};
ModeState state;
volatile sig_atomic_t redraw_requested = 0;

void restore_terminal() {
  write_to_terminal(state.fd, escape::kResetColours);  // the terminal may have hung up: no matter
  write_to_terminal(state.fd, escape::kShowCursor);
  tcsetattr(state.fd, TCSANOW, &state.saved);
}

void on_ending_signal(int signal_number) {
  restore_terminal();
  // The handler was reset to the default on entry: the signal ends the process once this
  // handler returns (a crash signal also by the faulting instruction running again).
  raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, previous);
}

void on_stop(int) {
  const int saved_errno = errno;
  restore_terminal();
  install(SIGTSTP, SIG_DFL, 0, nullptr);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  raise(SIGTSTP);
  // Continued, or never stopped (an orphaned process group ignores the stop): raw mode again.
  tcsetattr(state.fd, TCSANOW, &state.raw);
  redraw_requested = 1;
  install(SIGTSTP, on_stop, SA_RESTART, nullptr);
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  tcsetattr(state.fd, TCSANOW, &state.raw);
  redraw_requested = 1;
  errno = saved_errno;
}

bool ignored_at_start(int signal_number) {
  for (int ignorable : kIgnorableSignals) {
    if (ignorable == signal_number) {
      struct sigaction current {};
      sigaction(signal_number, nullptr, &current);
      return current.sa_handler == SIG_IGN;
    }
  }
  return false;
}

}  // namespace

bool enter_raw_mode(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    return false;
  }
  state.fd = fd;
  state.saved = saved;
  state.raw = saved;
  cfmakeraw(&state.raw);
  redraw_requested = 0;

  for (int i = 0; i < kEndingSignalCount; ++i) {
    const int signal_number = kEndingSignals[i];
    if (ignored_at_start(signal_number)) {
      sigaction(signal_number, nullptr, &state.previous_ending[i]);
    } else {
      install(signal_number, on_ending_signal, SA_RESETHAND, &state.previous_ending[i]);
    }
  }
  sigaction(SIGTSTP, nullptr, &state.previous_stop);
  if (state.previous_stop.sa_handler != SIG_IGN) {
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
  }
  install(SIGCONT, on_continue, SA_RESTART, &state.previous_continue);

  tcsetattr(fd, TCSANOW, &state.raw);
  return true;
}

void leave_raw_mode() {
  restore_terminal();
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], &state.previous_ending[i], nullptr);
  }
  sigaction(SIGTSTP, &state.previous_stop, nullptr);
  sigaction(SIGCONT, &state.previous_continue, nullptr);
  state.fd = -1;
}

bool take_redraw_request() {
  const bool requested = redraw_requested != 0;
  redraw_requested = 0;
  return requested;
}

}  // namespace host
