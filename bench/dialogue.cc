#include "bench/dialogue.h"

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

// Both prompts end so on the screen: "Имя исходного файла ? ", "Имя результирующего файла ? ".
constexpr std::string_view kPromptEnd = "файла ?";
constexpr std::chrono::milliseconds kPromptWait{5000};

void answer_prompt(PtyProgram& program, int row, std::string_view name) {
  if (!program.wait_for_text(row, kPromptEnd, kPromptWait)) {
    throw std::runtime_error("no prompt on row " + std::to_string(row) + ": " +
                             program.row_text(row));
  }
  program.type(name);
  program.type("\r");
}

}  // namespace

void answer_prompts(PtyProgram& program, std::string_view source_name,
                    std::string_view result_name) {
  answer_prompt(program, 1, source_name);
  answer_prompt(program, 2, result_name);
}

Cost run_converter(const std::vector<std::string>& argv, const std::string& directory,
                   std::string_view source_name, std::string_view result_name) {
  PtyProgram program(argv, directory);
  answer_prompts(program, source_name, result_name);
  return program.wait_for_exit();
}

}  // namespace bench
