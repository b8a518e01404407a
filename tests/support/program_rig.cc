#include "tests/support/program_rig.h"

namespace fakes {

std::string ProgramRig::report_text(int line, int code) {
  std::string text = " " + std::to_string(line) + " ";
  text.resize(15, ' ');
  return text + std::to_string(code);
}

std::string ProgramRig::report_on_row(int row) const {
  std::string text = display.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace fakes
