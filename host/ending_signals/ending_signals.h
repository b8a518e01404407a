#pragma once

#include <span>

namespace host {

/// Every signal whose default action ends the process, but SIGPIPE and SIGXFSZ, which the file
/// services ignore: HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 ALRM TERM STKFLT XCPU
/// VTALRM PROF IO PWR SYS, then the real-time signals SIGRTMIN to SIGRTMAX (those the C library
/// leaves to programs). Made on the first call: call it before installing a handler that uses
/// it.
std::span<const int> ending_signals();

/// Whether the kernel sends `signal_number` for a fault of the program itself (ILL TRAP ABRT
/// BUS FPE SEGV SYS): a handler for those is wanted even when the signal was ignored at start.
bool is_fault_signal(int signal_number);

}  // namespace host
