/*
 * Spells the report line a test expects, and recognises one by its shape when its numbers are not
 * known.
 */
#include "tests/support/program_rig.h"

namespace fakes {

std::string ProgramRig::report_text(int line, int code) {
  std::string text = " " + std::to_string(line) + " ";
  text.resize(15, ' ');
  return text + std::to_string(code);
}

bool ProgramRig::is_report_row(std::string_view row) {
  const auto end_of = [&](std::size_t from, auto is_part) {
    while (from < row.size() && is_part(row[from])) {
      ++from;
    }
    return from;
  };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto is_blank = [](char c) { return c == ' '; };
  const std::size_t line_from = 1;
  const std::size_t line_end = end_of(line_from, is_digit);
  const std::size_t code_from = end_of(line_end, is_blank);
  const std::size_t code_end = end_of(code_from, is_digit);
  // A scan that moved on found its part: " 1  62" ends them at 2, 4 and 6, while " 1" stays at 2
  // and fails.
  return row.starts_with(' ') && line_end > line_from && code_from > line_end &&
         code_end > code_from && end_of(code_end, is_blank) == row.size();
}

std::string ProgramRig::report_on_row(int row) const {
  return display.rows(row, row).front();
}

}  // namespace fakes
