#pragma once

#include <string_view>

#include "services/run/listed_program.h"
#include "services/run/listing.h"
#include "services/run/run_services.h"
#include "services/text/text.h"

namespace gpnconv {

/// The program's variables; start_run gives them these values.
struct Variables {
  services::Text source_name;
  services::Text result_name;
  services::Text current_line;
  services::Text field_text;
  services::Text current_char;
  float scan_pos = 0;
  float middle_pos = 0;
};

/// Rewrites a .GPN listing: each data line as two blanks, its first field, two blanks, its second
/// and third fields with their points moved, up to the end marker.
class GpnConverter : public services::ListedProgram<GpnConverter, Variables> {
 public:
  explicit GpnConverter(services::RunServices& services) : ListedProgram(services) {}

 private:
  using Jump = services::Jump;
  Jump ask_for_the_files();
  Jump read_and_scan_first_field();
  Jump show_check_source_message();
  Jump scan_second_field();
  Jump scan_third_field();
  Jump write_third_field();
  Jump copy_end_marker();

 public:
  /// What the dialogue appends to each name typed.
  static constexpr std::string_view kExtension = ".GPN";
  static constexpr services::Listing<GpnConverter, 11> kListing{{{
      {0, &GpnConverter::ask_for_the_files},
      {1, &GpnConverter::read_and_scan_first_field},
      {10, &GpnConverter::show_check_source_message, services::LineRole::message},
      {20, &GpnConverter::scan_second_field},
      {25},  // the second scan's advance and test, run by line 20's scan
      {30, &GpnConverter::scan_third_field},
      {35},  // the third scan's advance and test, run by line 30's scan
      {40, &GpnConverter::write_third_field},
      {55, &GpnConverter::copy_end_marker},
      {99, &GpnConverter::report_error, services::LineRole::trap},
      {9999, &GpnConverter::end_run},
  }}};
};

}  // namespace gpnconv
