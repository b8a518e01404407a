/*
 * Asks on the console for two names, then opens the source and the result under their fixed file
 * numbers. Both answers are taken before either file is opened.
 */
#include "dialogue/dialogue.h"

#include "services/text/cp866_literal.h"
#include "services/text/text_operations.h"

namespace dialogue {
namespace {

constexpr services::Cp866Literal kSourcePrompt{"Имя исходного файла "};
constexpr services::Cp866Literal kResultPrompt{"Имя результирующего файла "};

// The line must be read first, as the item is taken from it.
services::Text prompted_input(services::Console& console, std::string_view prompt) {
  console.read_input_line(prompt, false, false);
  return console.next_input_item();
}

}  // namespace

void ask_and_open_files(services::RunServices& s, services::Text& source_name,
                        services::Text& result_name, std::string_view extension) {
  source_name = prompted_input(s.console, kSourcePrompt);
  result_name = prompted_input(s.console, kResultPrompt);
  // Added without looking at the name: with ".TXT", a typed "A.TXT" becomes "A.TXT.TXT".
  source_name = services::concatenate(s.texts, source_name, extension);
  result_name = services::concatenate(s.texts, result_name, extension);
  s.files.open_file(source_name, services::FileMode::input, kSourceFile);
  s.files.open_file(result_name, services::FileMode::output, kResultFile);
}

}  // namespace dialogue
