#include "gpnconv/gpn_converter.h"

#include "convert/dialogue.h"
#include "convert/field_scan.h"
#include "services/run/error_report.h"
#include "services/text/cp866_literal.h"
#include "services/text/text_operations.h"

namespace gpnconv {
namespace {

using services::compare_substring;
using services::kNextLine;
using services::text_length;

constexpr services::Cp866Literal kCheckSourceMessage{"Проверьте исходный файл "};
constexpr std::string_view kExtension = ".GPN";
constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kTwoBlanks = "  ";
using convert::kResultFile;
using convert::kSourceFile;

}  // namespace

GpnConverter::GpnConverter(services::RunServices& services)
    : s_(services),
      frame_(services.errors, services.console, services.files),
      listing_{{
          {0, [this] { return line_0(); }},
          {1, [this] { return line_1(); }},
          {10, [this] { return line_10(); }},
          {20, [this] { return line_20(); }},
          // The second and third scans run off into the line that follows.
          {25, [] { return kNextLine; }},
          {30, [this] { return line_30(); }},
          {35, [] { return kNextLine; }},
          {40, [this] { return line_40(); }},
          {55, [this] { return line_55(); }},
          {99, [this] { return line_99(); }},
          {9999, [this] { return line_9999(); }},
      }} {}

services::RunOutcome GpnConverter::run() {
  return frame_.run(listing_);
}

int16_t GpnConverter::line_0() {
  frame_.start_run(v_);
  frame_.arm_error_trap(99);
  s_.console.clear_screen();
  convert::ask_and_open_files(s_, v_.source_name, v_.result_name, kExtension);
  return kNextLine;
}

int16_t GpnConverter::line_1() {
  s_.files.read_line(kSourceFile, v_.current_line);
  if (compare_substring(s_.texts, v_.current_line, 1, 3, kEndMarker) == 0) {
    return 55;
  }
  v_.field_text = {};
  v_.scan_limit = text_length(v_.current_line);
  const convert::ScanEnd scan = convert::scan_field(s_.errors, s_.texts, v_.current_line,
                                                    {.start = 3,
                                                     .last_position = v_.scan_limit,
                                                     .blank_ends_field = true,
                                                     .points_shifted = false,
                                                     .setup_line = 1,
                                                     .advance_line = 10},
                                                    v_.field_text, v_.current_char);
  v_.scan_pos = scan.end_position;
  if (scan.outcome == convert::ScanOutcome::ran_off) {
    return 10;
  }
  s_.files.write_text(kResultFile, kTwoBlanks);
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_text(kResultFile, kTwoBlanks);
  return 20;
}

int16_t GpnConverter::line_10() {
  s_.console.set_cursor(13, 10);
  s_.console.print_text(kCheckSourceMessage);
  s_.console.print_line_end();
  s_.console.start_delay(2);
  s_.errors.check_statement_end();
  while (s_.console.delay_tick()) {
    s_.errors.check_statement_end();
  }
  s_.errors.check_statement_end();
  return 9999;
}

int16_t GpnConverter::line_20() {
  v_.field_text = {};
  v_.middle_limit = text_length(v_.current_line);
  const convert::ScanEnd scan = convert::scan_field(s_.errors, s_.texts, v_.current_line,
                                                    {.start = v_.scan_pos + 2,
                                                     .last_position = v_.middle_limit,
                                                     .blank_ends_field = true,
                                                     .points_shifted = true,
                                                     .setup_line = 20,
                                                     .advance_line = 25},
                                                    v_.field_text, v_.current_char);
  v_.middle_pos = scan.end_position;
  if (scan.outcome == convert::ScanOutcome::ran_off) {
    return 25;
  }
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_text(kResultFile, kTwoBlanks);
  return 30;
}

int16_t GpnConverter::line_30() {
  v_.field_text = {};
  v_.scan_limit = text_length(v_.current_line);
  const convert::ScanEnd scan = convert::scan_field(s_.errors, s_.texts, v_.current_line,
                                                    {.start = v_.middle_pos + 2,
                                                     .last_position = v_.scan_limit,
                                                     .blank_ends_field = true,
                                                     .points_shifted = true,
                                                     .setup_line = 30,
                                                     .advance_line = 35},
                                                    v_.field_text, v_.current_char);
  v_.scan_pos = scan.end_position;
  return scan.outcome == convert::ScanOutcome::ran_off ? 35 : 40;
}

int16_t GpnConverter::line_40() {
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_line_end(kResultFile);
  return 1;
}

int16_t GpnConverter::line_55() {
  s_.files.write_text(kResultFile, v_.current_line);
  s_.files.write_line_end(kResultFile);
  return 9999;
}

int16_t GpnConverter::line_99() {
  services::print_error_report(s_.errors, s_.console);
  return kNextLine;
}

int16_t GpnConverter::line_9999() {
  frame_.end_run();
}

}  // namespace gpnconv
