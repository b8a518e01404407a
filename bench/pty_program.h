#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

/// How a measured process ended and what it cost.
struct Cost {
  double wall_seconds;
  double user_seconds;
  double system_seconds;
  long peak_resident_kib;
  int wait_status;
  double cpu_seconds() const { return user_seconds + system_seconds; }
};

/// A program run as the session leader of a new 25 x 80 pseudo-terminal, its controlling
/// terminal and its standard input and output, as when a user starts it from a shell; standard
/// error is kept. Its output goes into a terminal emulator, which answers the cursor query (or
/// stays silent), so the runner can wait for text on the screen and type as a user would.
/// Every wait sleeps in poll; none spins.
class PtyProgram {
 public:
  PtyProgram(const std::vector<std::string>& argv, const std::string& directory,
             bool emulator_answers = true);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  /// Feeds the program's output to the emulator until `done` holds; false when the program
  /// closed the terminal first or `timeout` passed.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  /// Until row `row` (from 1) shows `text` (UTF-8).
  bool wait_for_text(int row, std::string_view text, std::chrono::milliseconds timeout);
  void type(std::string_view keys);
  /// Row `row` (from 1) as UTF-8.
  std::string row_text(int row) const;

  /// CPU time the program has used so far.
  double cpu_seconds() const;
  /// Pumps until the program ends, then reaps it; wall time counts from the start.
  Cost wait_for_exit();

  Clock::time_point started_at() const { return started_at_; }

 private:
  static void on_output(const char* bytes, size_t length, void* self);
  /// One read of the master into the emulator, waiting up to `wait`; false once it is closed.
  bool pump_once(std::chrono::milliseconds wait);

  int master_ = -1;
  pid_t child_ = -1;
  bool answers_;
  bool closed_ = false;
  bool reaped_ = false;
  Clock::time_point started_at_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

/// Runs `argv` with standard input and output on /dev/null and waits for it.
Cost run_plain(const std::vector<std::string>& argv);

}  // namespace bench
