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
  frame_.start_run(v_);
  frame_.arm_error_trap(kListing.trap());
  s_.console.clear_screen();
  dialogue::ask_and_open_files(s_, v_.source_name, v_.result_name, kExtension);
  return kNextLine;
}

Jump GpnConverter::read_and_scan_first_field() {
  s_.files.read_line(kSourceFile, v_.current_line);
  if (compare_substring(s_.texts, v_.current_line, 1, 3, kEndMarker) == 0) {
    return kListing.line(55);
  }
  v_.field_text = {};
  const convert::ScanParameters scan = first_field_scan(v_.current_line);
  const convert::ScanEnd end = convert::scan_field(s_.errors, s_.texts, v_.current_line, scan,
                                                   v_.field_text, v_.current_char);
  v_.scan_pos = end.end_position;
  if (end.outcome == convert::ScanOutcome::ran_off) {
    return kListing.line(10);
  }
  s_.files.write_text(kResultFile, kTwoBlanks);
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_text(kResultFile, kTwoBlanks);
  return kListing.line(20);
}

Jump GpnConverter::show_check_source_message() {
  s_.console.set_cursor(13, 10);
  s_.console.print_text(kCheckSourceMessage);
  s_.console.print_line_end();
  s_.console.start_delay(2);
  s_.errors.check_statement_end();
  while (s_.console.delay_tick()) {
    s_.errors.check_statement_end();
  }
  s_.errors.check_statement_end();
  return kListing.line(9999);
}

Jump GpnConverter::scan_second_field() {
  v_.field_text = {};
  const convert::ScanParameters scan = second_field_scan(v_.current_line, v_.scan_pos + 2);
  const convert::ScanEnd end = convert::scan_field(s_.errors, s_.texts, v_.current_line, scan,
                                                   v_.field_text, v_.current_char);
  v_.middle_pos = end.end_position;
  if (end.outcome == convert::ScanOutcome::ran_off) {
    return kListing.line(25);
  }
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_text(kResultFile, kTwoBlanks);
  return kListing.line(30);
}

Jump GpnConverter::scan_third_field() {
  v_.field_text = {};
  const convert::ScanParameters scan = third_field_scan(v_.current_line, v_.middle_pos + 2);
  const convert::ScanEnd end = convert::scan_field(s_.errors, s_.texts, v_.current_line, scan,
                                                   v_.field_text, v_.current_char);
  return end.outcome == convert::ScanOutcome::ran_off ? kListing.line(35) : kListing.line(40);
}

Jump GpnConverter::write_third_field() {
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_line_end(kResultFile);
  return kListing.line(1);
}

Jump GpnConverter::copy_end_marker() {
  s_.files.write_text(kResultFile, v_.current_line);
  s_.files.write_line_end(kResultFile);
  return kListing.line(9999);
}

}  // namespace gpnconv
