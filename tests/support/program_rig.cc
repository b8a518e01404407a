#include "tests/support/program_rig.h"

namespace fakes {

std::string ProgramRig::report_text(int line, int code) {
  std::string text = " " + std::to_string(line) + " ";
  text.resize(15, ' ');
  return text + std::to_string(code);
}

std::string ProgramRig::report_on_row(int row) const {
  return display.rows(row, row).front();
}

}  // namespace fakes
