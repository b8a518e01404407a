#include "host/terminal/terminal_mode.h"

#include <cerrno>
#include <csignal>

#include <cstring>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "host/ending_signals/ending_signals.h"
#include "host/terminal/escape_sequences.h"
#include "host/terminal/hand_back_picture.h"
#include "host/terminal/write_to_terminal.h"

namespace host {
namespace {

// Whose default action stops the run: from the terminal's keys, or sent as the shell's `kill`
// sends any of them. SIGSTOP stops it without a handler.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Reached from the signal handlers, so plain data set before they are installed; indexed by
// signal number.
struct ModeState {
  int fd = -1;
  int ending_fd = -1;  // the same terminal, non-blocking: the handlers never wait for output
  const HandBackPicture* hand_back = nullptr;
  termios saved{};
  termios raw{};
  struct sigaction previous_ending[NSIG] {};
  bool ending_handled[NSIG] = {};
  struct sigaction previous_stop[NSIG] {};
  struct sigaction previous_continue {};
  struct sigaction previous_resize {};
};
ModeState state;
volatile sig_atomic_t repaint_requested = 0;
// Marked where the run is continued, the only moment a running job can lose the terminal: in the
// foreground a frame costs no look at the terminal's foreground.
volatile sig_atomic_t continued_behind_the_shell = 0;
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

/// The run may change the terminal: it is the foreground job, or the terminal is still in the
/// run's raw mode (stopped by SIGSTOP, then ended from the shell). In the background with
/// another mode in force, the mode and the screen are the shell's.
bool run_holds_the_terminal() {
  if (tcgetpgrp(state.fd) == getpgrp()) {
    return true;
  }
  termios now{};
  return tcgetattr(state.fd, &now) == 0 && same_modes(now, state.raw);
}

bool in_the_foreground() {
  return tcgetpgrp(state.fd) == getpgrp();
}

/// SIGTTOU held from here to `let_sigttou_in`, so that a run that ends in the background is not
/// stopped by its own change of the terminal's mode (or by its writes, under `stty tostop`).
sigset_t hold_sigttou() {
  sigset_t stops_in_the_background;
  sigemptyset(&stops_in_the_background);
  sigaddset(&stops_in_the_background, SIGTTOU);
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &stops_in_the_background, &mask_before);
  return mask_before;
}
void let_sigttou_in(const sigset_t& mask_before) {
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
}

/// In a handler: the saved mode (TCSANOW does not wait for output), then, in the foreground, the
/// colours and the cursor, only as far as the terminal takes them at once: its output may be
/// suspended, or nobody reads it. In the background the screen is the shell's.
void restore_terminal_at_once() {
  if (!run_holds_the_terminal()) {
    return;
  }
  const sigset_t mask_before = hold_sigttou();
  tcsetattr(state.fd, TCSANOW, &state.saved);
  // The cursor part only after the whole screen part: never behind a sequence cut short.
  const auto [screen, cursor] = state.hand_back->bytes();
  if (in_the_foreground() && write_what_fits(state.ending_fd, screen)) {
    write_what_fits(state.ending_fd, cursor);
  }
  let_sigttou_in(mask_before);
}

void on_ending_signal(int signal_number) {
  restore_terminal_at_once();
  // The handler was reset to the default on entry: the signal ends the process once this
  // handler returns (a fault signal also by the faulting instruction running again).
  raise(signal_number);
}

/// The signals this file handles, blocked while any of its handlers runs, so that no stop or
/// continue comes between an ending's restore and its end.
sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : ending_signals()) {
    sigaddset(&set, signal_number);
  }
  for (const int signal_number : kStopSignals) {
    sigaddset(&set, signal_number);
  }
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

/// Raw mode again and a repaint, only in the foreground: a run continued in the background
/// (`bg`, or `kill` from the shell, which continues it) must not take the terminal from the
/// shell, and would stop on SIGTTOU if it tried; it draws nothing until it is continued in the
/// foreground, which puts both back.
void reenter_raw_mode_in_the_foreground() {
  if (in_the_foreground()) {
    tcsetattr(state.fd, TCSANOW, &state.raw);
    continued_behind_the_shell = 0;
    repaint_requested = 1;
  } else {
    continued_behind_the_shell = 1;
  }
}

void on_stop(int signal_number) {
  const int saved_errno = errno;
  restore_terminal_at_once();
  install(signal_number, SIG_DFL, 0, nullptr);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, signal_number);
  sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  raise(signal_number);
  // Continued, or never stopped (an orphaned process group ignores the stop).
  sigprocmask(SIG_BLOCK, &stop_only, nullptr);
  reenter_raw_mode_in_the_foreground();
  install(signal_number, on_stop, SA_RESTART, nullptr);
  errno = saved_errno;
}

// Whatever stopped the run, a stop signal or SIGSTOP, which no handler sees.
void on_continue(int) {
  const int saved_errno = errno;
  reenter_raw_mode_in_the_foreground();
  errno = saved_errno;
}

void on_resize(int) {
  repaint_requested = 1;  // the size is read where the repaint is made
}

/// Blocks the signals that put raw mode back or ask for a repaint; the mask as it was before.
sigset_t hold_stop_continue_and_resize() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : kStopSignals) {
    sigaddset(&held, signal_number);
  }
  sigaddset(&held, SIGCONT);
  sigaddset(&held, SIGWINCH);
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &held, &mask_before);
  return mask_before;
}

bool ignored(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

}  // namespace

bool enter_raw_mode(int fd, int ending_fd, const HandBackPicture& hand_back) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    return false;
  }
  state.fd = fd;
  state.ending_fd = ending_fd;
  state.hand_back = &hand_back;
  state.saved = saved;
  state.raw = saved;
  cfmakeraw(&state.raw);
  repaint_requested = 0;
  continued_behind_the_shell = 0;

  for (const int signal_number : ending_signals()) {
    state.ending_handled[signal_number] = is_fault_signal(signal_number) || !ignored(signal_number);
    if (state.ending_handled[signal_number]) {
      install(signal_number, on_ending_signal, SA_RESETHAND, &state.previous_ending[signal_number]);
    }
  }
  for (const int signal_number : kStopSignals) {
    sigaction(signal_number, nullptr, &state.previous_stop[signal_number]);
    if (state.previous_stop[signal_number].sa_handler != SIG_IGN) {
      install(signal_number, on_stop, SA_RESTART, nullptr);
    }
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
  for (const int signal_number : kStopSignals) {
    sigaction(signal_number, &state.previous_stop[signal_number], nullptr);
  }
  sigaction(SIGCONT, &state.previous_continue, nullptr);
  sigaction(SIGWINCH, &state.previous_resize, nullptr);

  if (run_holds_the_terminal()) {
    const sigset_t sigttou_before = hold_sigttou();
    tcsetattr(state.fd, TCSANOW, &state.saved);
    // The terminal may have hung up: no matter. In the background the screen is the shell's.
    if (in_the_foreground()) {
      for (const std::string_view part : state.hand_back->bytes()) {
        write_to_terminal(state.fd, part);
      }
    }
    let_sigttou_in(sigttou_before);
  }
  for (const int signal_number : ending_signals()) {
    if (state.ending_handled[signal_number]) {
      sigaction(signal_number, &state.previous_ending[signal_number], nullptr);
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

bool run_draws() {
  if (continued_behind_the_shell == 0) {
    return true;
  }
  const sigset_t mask_before = hold_stop_continue_and_resize();
  // The shell's `fg` of a job that runs gives it the terminal and continues nothing.
  reenter_raw_mode_in_the_foreground();
  const bool draws = continued_behind_the_shell == 0;
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  return draws;
}

bool take_repaint_request() {
  const bool requested = repaint_requested != 0;
  repaint_requested = 0;
  return requested;
}

}  // namespace host
