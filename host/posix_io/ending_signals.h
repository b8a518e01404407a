#pragma once

#include <csignal>

namespace host {

/// Every signal whose default action ends the process, but SIGPIPE and SIGXFSZ, which the files
/// ignore; the real-time signals, SIGRTMIN to SIGRTMAX, end it too.
inline constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS};

/// Sent by the kernel for a fault of the program itself: handled even when ignored at start.
inline constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

/// Whether `signal_number` is one of kFaultSignals.
constexpr bool is_fault_signal(int signal_number) {
  for (int fault : kFaultSignals) {
    if (fault == signal_number) {
      return true;
    }
  }
  return false;
}

}  // namespace host
