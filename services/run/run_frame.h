#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/run/numbered_line.h"
#include "services/run/run_outcome.h"

namespace services {

/// The run's control frame: start, the trap, the numbered-line runner and the end of the run.
class RunFrame {
 public:
  RunFrame(ErrorChannel& errors, Console& console, Files& files)
      : errors_(errors), console_(console), files_(files) {}

  /// Resets the run state and the program's variables (which empties their text storage).
  template <class Variables>
  void start_run(Variables& variables) {
    reset();
    variables = Variables{};
  }
  void arm_error_trap(int16_t line) { trap_line_ = line; }
  bool in_trap() const { return in_trap_; }

  /// Closes every file, hands the display back and leaves the runner; never returns.
  [[noreturn]] void end_run();

  /// Runs `lines` from the first, in listing order and by their jumps, until end_run. A raised
  /// error goes to the trap line, or while in the trap ends the run with the fatal error message.
  /// Gives how the run ended; lines_read is left to the caller, which owns the files.
  RunOutcome run(std::span<const NumberedLine> lines);

 private:
  void reset();
  [[noreturn]] void fatal_error(std::size_t failure_position);

  ErrorChannel& errors_;
  Console& console_;
  Files& files_;
  std::optional<int16_t> trap_line_;
  bool in_trap_ = false;
};

}  // namespace services
