#include "services/run/run_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "services/console/number_text.h"

namespace services {
namespace {

// Thrown by end_run, caught only by the runner.
struct RunEnded {};

/// Where each line number stands in the listing, found once a run rather than at every jump.
class ListingPlaces {
 public:
  explicit ListingPlaces(std::span<const NumberedLine> lines) {
    int16_t highest = 0;
    for (const NumberedLine& line : lines) {
      highest = std::max(highest, line.number);
    }
    place_.assign(static_cast<std::size_t>(highest) + 1, end_ = lines.size());
    for (std::size_t place = lines.size(); place-- > 0;) {
      place_[static_cast<std::size_t>(lines[place].number)] = place;
    }
  }

  /// The place of line `number`, or one past the listing when there is none.
  std::size_t of(int16_t number) const {
    const auto at = static_cast<std::size_t>(number);
    return number >= 0 && at < place_.size() ? place_[at] : end_;
  }

 private:
  std::vector<std::size_t> place_;
  std::size_t end_ = 0;
};

}  // namespace

void RunFrame::reset() {
  errors_.reset();
  trap_line_.reset();
  in_trap_ = false;
}

void RunFrame::end_run() {
  files_.close_all_files();
  console_.hand_back();
  throw RunEnded{};
}

void RunFrame::fatal_error(std::size_t failure_position) {
  console_.print_line_end();
  std::string message = "Error";
  message += number_text(errors_.error_code());
  message += " at pgm-ctr:";
  message += number_text(static_cast<int32_t>(failure_position));
  console_.write_to_screen(message);
  in_trap_ = false;
  end_run();
}

RunOutcome RunFrame::run(std::span<const NumberedLine> lines) {
  const ListingPlaces places(lines);
  RunOutcome outcome;
  std::size_t index = 0;
  int16_t previous_line = 0;
  try {
    while (index < lines.size()) {
      const NumberedLine& line = lines[index];
      errors_.set_current_line(line.number);
      outcome.came_from_line = previous_line;
      previous_line = line.number;
      try {
        const int16_t next = line.body();
        index = next == kNextLine ? index + 1 : places.of(next);
      } catch (const RaisedError&) {
        outcome.error_code = errors_.error_code();
        outcome.error_line = errors_.error_line();
        if (!trap_line_ || in_trap_) {
          outcome.ending = RunOutcome::Ending::fatal_error;
          // The failure position: the place in the listing of the line that failed, from 0.
          fatal_error(places.of(errors_.error_line()));
        }
        outcome.ending = RunOutcome::Ending::error_report;
        in_trap_ = true;
        index = places.of(*trap_line_);
      } catch (const KeyboardGone&) {
        outcome.ending = RunOutcome::Ending::keyboard_gone;
        end_run();
      }
    }
    end_run();
  } catch (const RunEnded&) {
  }
  return outcome;
}

}  // namespace services
