#pragma once

#include <string_view>

#include "services/run/listed_program.h"
#include "services/run/listing.h"
#include "services/run/run_services.h"
#include "services/text/text.h"

namespace genconv {

/// The program's variables; start_run gives them these values.
struct Variables {
  services::Text source_name;
  services::Text result_name;
  services::Text current_line;
  services::Text field_text;
  services::Text current_char;
  float header_flag = 0;
  float scan_pos = 0;
};

/// Rewrites a .GEN listing section by section: headers and end markers copied and each header
/// shown, data lines with the points of both fields moved, up to two end markers in a row.
class GenConverter : public services::ListedProgram<GenConverter, Variables> {
 public:
  explicit GenConverter(services::RunServices& services) : ListedProgram(services) {}

 private:
  using Jump = services::Jump;
  Jump ask_for_the_files();
  Jump read_next_line();
  Jump tell_the_line_apart();
  Jump scan_first_field();
  Jump scan_second_field();
  Jump write_second_field();
  Jump read_behind_end_marker();
  Jump copy_and_show_header();
  /// Inline: every line read is asked.
  [[gnu::always_inline]] bool is_end_marker();
  void write_current_line();

 public:
  /// What the dialogue appends to each name typed.
  static constexpr std::string_view kExtension = ".GEN";
  static constexpr services::Listing<GenConverter, 11> kListing{{{
      {0, &GenConverter::ask_for_the_files},
      {1, &GenConverter::read_next_line},
      {2, &GenConverter::tell_the_line_apart},
      {3, &GenConverter::scan_first_field},
      {10},  // the first scan's advance and test, run by line 3's scan
      {20, &GenConverter::scan_second_field},
      {25, &GenConverter::write_second_field},
      {50, &GenConverter::read_behind_end_marker},
      {55, &GenConverter::copy_and_show_header},
      {99, &GenConverter::report_error, services::LineRole::trap},
      {9999, &GenConverter::end_run},
  }}};
};

}  // namespace genconv
