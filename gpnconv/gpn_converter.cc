#include "gpnconv/gpn_converter.h"

#include "convert/field_scan.h"
#include "dialogue/dialogue.h"
#include "gpnconv/field_scans.h"
#include "services/text/cp866_literal.h"
#include "services/text/text_operations.h"

namespace gpnconv {
namespace {

using dialogue::kResultFile;
using dialogue::kSourceFile;
using services::compare_substring;
using services::Jump;
using services::kNextLine;

constexpr services::Cp866Literal kCheckSourceMessage{"Проверьте исходный файл "};
constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kTwoBlanks = "  ";

}  // namespace

Jump GpnConverter::ask_for_the_files() {
  frame_.start_run(vars_);
  frame_.arm_error_trap(kListing.trap());
  services_.console.clear_screen();
  dialogue::ask_and_open_files(services_, vars_.source_name, vars_.result_name, kExtension);
  return kNextLine;
}

Jump GpnConverter::read_and_scan_first_field() {
  services_.files.read_line(kSourceFile, vars_.current_line);
  if (compare_substring(services_.texts, vars_.current_line, 1, 3, kEndMarker) == 0) {
    return kListing.line(55);
  }
  // All three scans collect into this one variable, so each starts by emptying it.
  vars_.field_text = {};
  const convert::ScanParameters scan = first_field_scan(vars_.current_line);
  const convert::ScanEnd end =
      convert::scan_field(services_.errors, services_.texts, vars_.current_line, scan,
                          vars_.field_text, vars_.current_char);
  vars_.scan_pos = end.end_position;
  // Tested before the first write, so a line refused here leaves nothing of itself in the result.
  if (end.outcome == convert::ScanOutcome::ran_off) {
    return kListing.line(10);
  }
  services_.files.write_text(kResultFile, kTwoBlanks);
  services_.files.write_text(kResultFile, vars_.field_text);
  services_.files.write_text(kResultFile, kTwoBlanks);
  return kListing.line(20);
}

Jump GpnConverter::show_check_source_message() {
  services_.console.set_cursor(13, 10);
  services_.console.print_text(kCheckSourceMessage);
  services_.console.print_line_end();
  services_.console.start_delay(2);
  services_.errors.check_statement_end();
  while (services_.console.delay_tick()) {
    services_.errors.check_statement_end();
  }
  services_.errors.check_statement_end();
  // Ends the run: the data lines after the refused one are not read.
  return kListing.line(9999);
}

Jump GpnConverter::scan_second_field() {
  vars_.field_text = {};
  // Starts two past the end of the first scan: an end at 8 gives a start at 10.
  const convert::ScanParameters scan = second_field_scan(vars_.current_line, vars_.scan_pos + 2);
  const convert::ScanEnd end =
      convert::scan_field(services_.errors, services_.texts, vars_.current_line, scan,
                          vars_.field_text, vars_.current_char);
  vars_.middle_pos = end.end_position;
  if (end.outcome == convert::ScanOutcome::ran_off) {
    return kListing.line(25);
  }
  services_.files.write_text(kResultFile, vars_.field_text);
  services_.files.write_text(kResultFile, kTwoBlanks);
  return kListing.line(30);
}

Jump GpnConverter::scan_third_field() {
  vars_.field_text = {};
  const convert::ScanParameters scan = third_field_scan(vars_.current_line, vars_.middle_pos + 2);
  const convert::ScanEnd end =
      convert::scan_field(services_.errors, services_.texts, vars_.current_line, scan,
                          vars_.field_text, vars_.current_char);
  return end.outcome == convert::ScanOutcome::ran_off ? kListing.line(35) : kListing.line(40);
}

Jump GpnConverter::write_third_field() {
  services_.files.write_text(kResultFile, vars_.field_text);
  services_.files.write_line_end(kResultFile);
  return kListing.line(1);
}

Jump GpnConverter::copy_end_marker() {
  // Writes the line as it was read, so whatever follows the three compared characters is kept.
  services_.files.write_text(kResultFile, vars_.current_line);
  services_.files.write_line_end(kResultFile);
  return kListing.line(9999);
}

}  // namespace gpnconv
