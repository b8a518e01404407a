/*
 * Ends a run and picks where a raised error goes on. The endings throw RunEnded, which the runner
 * catches, once files are closed and the display is handed back. The first error with a trap armed
 * sets in_trap_ and goes to the trap; the next one is fatal. reset clears both before a run.
 */
#include "services/run/run_frame.h"

#include <array>
#include <string>
#include <string_view>

#include "services/console/number_text.h"

namespace services {

void RunFrame::reset() {
  errors_.reset();
  trap_.reset();
  in_trap_ = false;
}

bool RunFrame::gathered_write_failed() {
  try {
    files_.write_out_gathered();
  } catch (const RaisedError&) {
    return true;  // it came first: the error channel holds it now
  }
  return false;
}

void RunFrame::end_run() {
  files_.write_out_gathered();
  const std::optional<int16_t> lost = files_.close_all_files();
  // In the trap a raise would count as a second error and end the run as fatal.
  if (lost && !in_trap_) {
    errors_.raise_error(*lost);
  }
  console_.hand_back();
  throw RunEnded{};
}

void RunFrame::leave() {
  files_.close_all_files();
  console_.hand_back();
  throw RunEnded{};
}

std::size_t RunFrame::trapped(RunOutcome& outcome, std::size_t failure_position) {
  outcome.error_code = errors_.error_code();
  outcome.line = errors_.error_line();
  outcome.file = files_.take_failed_operation();
  if (!trap_ || in_trap_) {
    outcome.ending = RunOutcome::Ending::fatal_error;
    // Does not return, so below here a trap is armed.
    fatal_error(failure_position);
  }
  outcome.ending = RunOutcome::Ending::error_report;
  in_trap_ = true;
  return trap_->place;
}

void RunFrame::keyboard_gone(RunOutcome& outcome) {
  outcome.ending = RunOutcome::Ending::keyboard_gone;
  outcome.line = errors_.current_line();
  leave();
}

void RunFrame::fatal_error(std::size_t failure_position) {
  console_.print_line_end();
  // Put together where it needs no memory, for the message may tell that there is none: the
  // numbers are short enough to be kept in their strings.
  const std::string code = number_text(errors_.error_code());
  const std::string position = number_text(static_cast<int32_t>(failure_position));
  // The fixed parts take 5 + 12 = 17 bytes, which leaves 31 for the numbers; copy clips what does
  // not fit.
  std::array<char, 48> message;
  std::size_t length = 0;
  for (const std::string_view part :
       {std::string_view("Error"), std::string_view(code), std::string_view(" at pgm-ctr:"),
        std::string_view(position)}) {
    length += part.copy(message.data() + length, message.size() - length);
  }
  console_.write_to_screen({message.data(), length});
  in_trap_ = false;
  leave();
}

}  // namespace services
