#include "host/quiet/quiet_machine.h"

namespace host {
namespace {

// What is typed for each name: no letter for the services to upper-case, no device name, no
// blank, quote or comma for the input item to take apart.
constexpr std::string_view kSourceKeys = "1";
constexpr std::string_view kResultKeys = "2";

std::string typed_names() {
  std::string keys;
  keys.append(kSourceKeys).push_back('\r');
  keys.append(kResultKeys).push_back('\r');
  return keys;
}

}  // namespace

QuietMachine::QuietMachine(std::string source_path, std::string result_path,
                           std::string_view extension, ResultWrites writes, FileWatch* watch)
    : keyboard_(typed_names()),
      files_({std::string(kSourceKeys).append(extension), std::move(source_path)},
             {std::string(kResultKeys).append(extension), std::move(result_path)}) {
  const bool gathered = writes == ResultWrites::gathered;
  DosFiles* files = &files_;
  if (gathered) {
    files = &read_ahead_.emplace(files_);
  }
  if (watch != nullptr) {
    // Standard input may hold more for whoever reads it next: what is behind is theirs.
    files = &watched_.emplace(*files, *watch, !gathered, !files_.source_is_standard_input());
  }
  if (gathered) {
    gathered_.emplace(*files, watch);
  }
}

}  // namespace host
