/*
 * Plays the user of a converter: sets up its terminal, types the two file names at the prompts,
 * then waits for the end and returns the cost.
 */
#include "bench/dialogue.h"

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

constexpr std::chrono::milliseconds kPromptWait{5000};

}  // namespace

e2e::PtyOptions converter_terminal(const std::string& directory, bool emulator_answers) {
  e2e::PtyOptions options;
  options.emulator_answers = emulator_answers;
  options.directory = directory;
  return options;
}

void answer_prompts(e2e::PtySession& program, std::string_view source_name,
                    std::string_view result_name) {
  if (!e2e::type_names(program, source_name, result_name, kPromptWait)) {
    // The exception carries the text of screen rows 1 and 2, to show what stood there instead.
    throw std::runtime_error("no prompt: " + program.row_text(1) + " / " + program.row_text(2));
  }
}

Cost run_converter(const std::vector<std::string>& argv, const std::string& directory,
                   std::string_view source_name, std::string_view result_name) {
  e2e::PtySession program(argv, converter_terminal(directory));
  // Must precede the wait, which types nothing itself.
  answer_prompts(program, source_name, result_name);
  return wait_for_cost(program);
}

}  // namespace bench
