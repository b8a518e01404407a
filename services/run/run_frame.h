#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/run/listing.h"
#include "services/run/run_outcome.h"
#include "services/text/text_storage.h"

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
  void arm_error_trap(Jump trap) { trap_ = trap; }

  /// Has the write requests the host gathered written out (a failure is raised as that of the
  /// statement that made the request), closes every file, hands the display back and leaves the
  /// runner; never returns. A result whose close lost written bytes raises that failure (61, 72)
  /// instead of leaving, once the files are closed, unless the trap is already reporting one:
  /// the trap's report, and its end_run, tell it.
  [[noreturn]] void end_run();

  /// Runs `listing` on `program` from its first line, in order and by the jumps, until end_run
  /// or past the last line. A raised error goes to the trap, or while in the trap ends the run
  /// with the fatal error message. Gives how the run ended, as the listing's roles declare it.
  template <class Program, std::size_t N>
  RunOutcome run(const Listing<Program, N>& listing, std::type_identity_t<Program>& program) {
    return run_lines(listing, [&](std::size_t place) {
      const ListedLine<Program>& line = listing.lines[place];
      return line.body == nullptr ? kNextLine : (program.*line.body)();
    });
  }
  /// run, each line's body called through `calls`, one a line in the listing's order: a program
  /// makes them for its own listing, so that each is a plain call.
  template <class Program, std::size_t N>
  RunOutcome run(const Listing<Program, N>& listing, std::type_identity_t<Program>& program,
                 const std::array<Jump (*)(Program&), N>& calls) {
    return run_lines(listing, [&](std::size_t place) { return calls[place](program); });
  }

 private:
  /// Out of line, so that the place in the listing stays in a register from line to line.
  template <class Program, std::size_t N, class CallLine>
  [[gnu::noinline]] RunOutcome run_lines(const Listing<Program, N>& listing, CallLine call_line);

  struct RunEnded {};

  void reset();
  /// The frame's own endings: every file closed, whatever closing says, and away.
  [[noreturn]] void leave();
  /// Before any other ending: the write requests gathered are written out, and when one fails,
  /// its failure, raised at its own statement, is the error now. Whether one failed.
  bool gathered_write_failed();
  /// Where a raised error goes on: the trap's place. Without a trap, or in it, the fatal error
  /// message with `failure_position` and the end instead.
  std::size_t trapped(RunOutcome& outcome, std::size_t failure_position);
  [[noreturn]] void keyboard_gone(RunOutcome& outcome);
  [[noreturn]] void fatal_error(std::size_t failure_position);

  ErrorChannel& errors_;
  Console& console_;
  Files& files_;
  std::optional<Jump> trap_;
  bool in_trap_ = false;
};

template <class Program, std::size_t N, class CallLine>
RunOutcome RunFrame::run_lines(const Listing<Program, N>& listing, CallLine call_line) {
  RunOutcome outcome;
  std::size_t place = 0;
  ErrorChannel& errors = errors_;  // in a register from line to line
  try {
    for (;;) {
      try {
        if (place == N) {
          files_.write_out_gathered();  // past the last line a gathered request may still fail
          leave();
        }
        errors.set_current_line(listing.numbers[place]);
        if (place == listing.message_place) {
          outcome.ending = RunOutcome::Ending::message;
          outcome.line = listing.numbers[place];
        }
        const Jump next = call_line(place);
        place = next == kNextLine ? place + 1 : next.place;
      } catch (const RaisedError&) {
        gathered_write_failed();
        // The failure position: the place in the listing of the line that failed, from 0.
        place = trapped(outcome, listing.place_of(errors_.error_line()));
      } catch (const KeyboardGone&) {
        if (!gathered_write_failed()) {
          keyboard_gone(outcome);
        }
        place = trapped(outcome, listing.place_of(errors_.error_line()));
      } catch (const std::bad_alloc&) {
        // Memory the system did not give a service that raises no error of its own for it.
        errors_.record_error(kOutOfStringSpace);
        gathered_write_failed();
        place = trapped(outcome, listing.place_of(errors_.error_line()));
      }
    }
  } catch (const RunEnded&) {
  }
  outcome.last_read = files_.last_line_read();
  return outcome;
}

}  // namespace services
