#pragma once

namespace host {

/// From here until the end of the start (the first frame shown), memory that cannot be had ends
/// the process at once: the terminal back in its own mode if raw mode was entered, one line on
/// standard error, "<program>: Program too big to fit in memory", and exit status 1. Nothing is
/// thrown, because at the very least memory nothing can be: an exception needs memory too.
void fail_start_when_memory_runs_out();

/// The start is over: a failing allocation throws std::bad_alloc again.
void end_start();

}  // namespace host
