#include "genconv/gen_converter.h"

#include "convert/field_scan.h"
#include "dialogue/dialogue.h"
#include "genconv/field_scans.h"
#include "services/text/text_operations.h"

namespace genconv {
namespace {

using dialogue::kResultFile;
using dialogue::kSourceFile;
using services::compare_numbers;
using services::compare_substring;
using services::Jump;
using services::kNextLine;

constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kBlank = " ";

}  // namespace

// Only the first three characters count, so "ENDING" is a marker too.
inline bool GenConverter::is_end_marker() {
  return compare_substring(services_.texts, vars_.current_line, 1, 3, kEndMarker) == 0;
}

void GenConverter::write_current_line() {
  services_.files.write_text(kResultFile, vars_.current_line);
  services_.files.write_line_end(kResultFile);
}

Jump GenConverter::ask_for_the_files() {
  frame_.start_run(vars_);
  frame_.arm_error_trap(kListing.trap());
  services_.console.clear_screen();
  dialogue::ask_and_open_files(services_, vars_.source_name, vars_.result_name, kExtension);
  return kNextLine;
}

Jump GenConverter::read_next_line() {
  services_.files.read_line(kSourceFile, vars_.current_line);
  return kNextLine;
}

Jump GenConverter::tell_the_line_apart() {
  if (compare_numbers(vars_.header_flag, 0) == 0) {
    // Set once per run, so only the first line comes to 55 from here; later headers come by way of
    // 50.
    vars_.header_flag = 1;
    return kListing.line(55);
  }
  if (is_end_marker()) {
    write_current_line();
    return kListing.line(50);
  }
  vars_.field_text = {};
  return kNextLine;
}

Jump GenConverter::scan_first_field() {
  const convert::ScanParameters scan = first_field_scan(vars_.current_line);
  const convert::ScanEnd end =
      convert::scan_field(services_.errors, services_.texts, vars_.current_line, scan,
                          vars_.field_text, vars_.current_char);
  vars_.scan_pos = end.end_position;
  if (end.outcome == convert::ScanOutcome::ran_off) {
    return kListing.line(10);
  }
  services_.files.write_text(kResultFile, vars_.field_text);
  services_.files.write_text(kResultFile, kBlank);
  return kListing.line(20);
}

Jump GenConverter::scan_second_field() {
  vars_.field_text = {};
  // The second scan starts one past where the first ended: scan_pos 6 gives start 7.
  const convert::ScanParameters scan = second_field_scan(vars_.current_line, vars_.scan_pos + 1);
  convert::scan_field(services_.errors, services_.texts, vars_.current_line, scan, vars_.field_text,
                      vars_.current_char);
  return kListing.line(25);
}

Jump GenConverter::write_second_field() {
  services_.files.write_text(kResultFile, vars_.field_text);
  services_.files.write_line_end(kResultFile);
  return kListing.line(1);
}

Jump GenConverter::read_behind_end_marker() {
  services_.files.read_line(kSourceFile, vars_.current_line);
  if (is_end_marker()) {
    write_current_line();
    return kListing.line(9999);
  }
  // The entry behind 50 in kListing is 55, so the line just read is copied as a header. An entry
  // put between them would change that.
  return kNextLine;
}

Jump GenConverter::copy_and_show_header() {
  write_current_line();
  services_.console.set_cursor(13, 20);
  services_.console.print_text(vars_.current_line);
  services_.console.print_line_end();
  return kListing.line(1);
}

}  // namespace genconv
