/*
 * Gathers the standard signals and then the real-time range into one static array, and returns a
 * view of it that stays valid while the process runs.
 */
#include "host/ending_signals/ending_signals.h"

#include <algorithm>
#include <array>
#include <csignal>

namespace host {
namespace {

constexpr int kStandardEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS};
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

struct SignalList {
  // Room enough: the numbers listed are distinct and all lie between 1 and NSIG - 1.
  std::array<int, NSIG> numbers{};
  std::size_t count = 0;
};

SignalList make_list() {
  SignalList list;
  for (const int signal_number : kStandardEndingSignals) {
    list.numbers[list.count++] = signal_number;
  }
  // SIGRTMIN is a call: the C library keeps the lowest real-time signals for itself.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    // With glibc's usual range of 34 to 64 this adds 31 entries to the 20 above.
    list.numbers[list.count++] = signal_number;
  }
  return list;
}

}  // namespace

std::span<const int> ending_signals() {
  static const SignalList list = make_list();
  return {list.numbers.data(), list.count};
}

bool is_fault_signal(int signal_number) {
  return std::ranges::find(kFaultSignals, signal_number) != std::end(kFaultSignals);
}

}  // namespace host
