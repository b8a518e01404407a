#include "host/terminal/terminal_mode.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <termios.h>

#include "host/terminal/escape_sequences.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

// Every signal whose default action ends the process, but SIGPIPE and SIGXFSZ, which the files
// ignore.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// Sent by the kernel for a fault of the program itself: handled even when ignored at start.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Reached from the signal handlers, so plain data set before they are installed.
struct ModeState {
  int fd = -1;
  termios saved{};
  termios raw{};
  struct sigaction previous_ending[kEndingSignalCount] {};
  bool ending_handled[kEndingSignalCount] = {};
  struct sigaction previous_stop {};
  struct sigaction previous_continue {};
  struct sigaction previous_resize {};
};
ModeState state;
volatile sig_atomic_t repaint_requested = 0;

void restore_terminal() {
  write_to_terminal(state.fd, escape::kResetColours);  // the terminal may have hung up: no matter
  write_to_terminal(state.fd, escape::kShowCursor);
  tcsetattr(state.fd, TCSANOW, &state.saved);
}

void on_ending_signal(int signal_number) {
  restore_terminal();
  // The handler was reset to the default on entry: the signal ends the process once this
  // handler returns (a fault signal also by the faulting instruction running again).
  raise(signal_number);
}

/// The signals this file handles, blocked while any of its handlers runs, so that no stop or
/// continue comes between an ending's restore and its end.
sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) {
    sigaddset(&set, signal_number);
  }
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

void install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = handled_signals();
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
  sigprocmask(SIG_BLOCK, &stop_only, nullptr);
  tcsetattr(state.fd, TCSANOW, &state.raw);
  repaint_requested = 1;
  install(SIGTSTP, on_stop, SA_RESTART, nullptr);
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  tcsetattr(state.fd, TCSANOW, &state.raw);
  repaint_requested = 1;
  errno = saved_errno;
}

void on_resize(int) {
  repaint_requested = 1;  // the size is read where the repaint is made
}

/// Blocks the signals that put raw mode back or ask for a repaint; the mask as it was before.
sigset_t hold_stop_continue_and_resize() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTSTP);
  sigaddset(&held, SIGCONT);
  sigaddset(&held, SIGWINCH);
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &held, &mask_before);
  return mask_before;
}

bool is_fault_signal(int signal_number) {
  for (int fault : kFaultSignals) {
    if (fault == signal_number) {
      return true;
    }
  }
  return false;
}

bool ignored(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == SIG_IGN;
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
  repaint_requested = 0;

  for (int i = 0; i < kEndingSignalCount; ++i) {
    const int signal_number = kEndingSignals[i];
    state.ending_handled[i] = is_fault_signal(signal_number) || !ignored(signal_number);
    if (state.ending_handled[i]) {
      install(signal_number, on_ending_signal, SA_RESETHAND, &state.previous_ending[i]);
    }
  }
  sigaction(SIGTSTP, nullptr, &state.previous_stop);
  if (state.previous_stop.sa_handler != SIG_IGN) {
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
  }
  install(SIGCONT, on_continue, SA_RESTART, &state.previous_continue);
  install(SIGWINCH, on_resize, SA_RESTART, &state.previous_resize);

  tcsetattr(fd, TCSANOW, &state.raw);
  return true;
}

void leave_raw_mode() {
  if (state.fd < 0) {
    return;  // never entered, or left already
  }
  // Stop, continue and resize are held from here on: a stop that comes now is taken once the
  // terminal is back in its own mode, by the default action.
  const sigset_t mask_before = hold_stop_continue_and_resize();
  sigaction(SIGTSTP, &state.previous_stop, nullptr);
  sigaction(SIGCONT, &state.previous_continue, nullptr);
  sigaction(SIGWINCH, &state.previous_resize, nullptr);

  restore_terminal();
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (state.ending_handled[i]) {
      sigaction(kEndingSignals[i], &state.previous_ending[i], nullptr);
    }
  }
  state.fd = -1;
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
}

int poll_unless_repaint_asked(pollfd& poll_fd, int timeout_ms) {
  // Held from the look at the request until ppoll lets them in, so that one coming between the
  // two ends the wait instead of waiting for the next key.
  const sigset_t mask_before = hold_stop_continue_and_resize();
  int ready = -1;
  if (repaint_requested != 0) {
    errno = EINTR;
  } else {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    ready = ppoll(&poll_fd, 1, timeout_ms < 0 ? nullptr : &timeout, &mask_before);
  }
  const int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  errno = saved_errno;
  return ready;
}

bool take_repaint_request() {
  const bool requested = repaint_requested != 0;
  repaint_requested = 0;
  return requested;
}

}  // namespace host
