#include "services/run/run_frame.h"

#include <algorithm>
#include <string>

#include "services/console/number_text.h"

namespace services {
namespace {

// Thrown by end_run, caught only by the runner.
struct RunEnded {};

std::size_t index_of(std::span<const NumberedLine> lines, int16_t number) {
  const auto found = std::find_if(lines.begin(), lines.end(), [number](const NumberedLine& line) {
    return line.number == number;
  });
  return static_cast<std::size_t>(found - lines.begin());
}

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

void RunFrame::fatal_error(std::span<const NumberedLine> lines) {
  // The failure position is the place in the listing of the line that failed (0 for the first).
  const auto position = static_cast<int32_t>(index_of(lines, errors_.error_line()));
  console_.print_line_end();
  std::string message = "Error";
  message += number_text(errors_.error_code());
  message += " at pgm-ctr:";
  message += number_text(position);
  console_.write_to_screen(message);
  in_trap_ = false;
  end_run();
}

void RunFrame::run(std::span<const NumberedLine> lines) {
  std::size_t index = 0;
  try {
    while (index < lines.size()) {
      const NumberedLine& line = lines[index];
      errors_.set_current_line(line.number);
      try {
        const int16_t next = line.body();
        index = next == kNextLine ? index + 1 : index_of(lines, next);
      } catch (const RaisedError&) {
        if (!trap_line_ || in_trap_) {
          fatal_error(lines);
        }
        in_trap_ = true;
        index = index_of(lines, *trap_line_);
      } catch (const KeyboardGone&) {
        end_run();
      }
    }
    end_run();
  } catch (const RunEnded&) {
  }
}

}  // namespace services
