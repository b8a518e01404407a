#include "genconv/gen_converter.h"

#include "convert/dialogue.h"
#include "convert/field_scan.h"
#include "services/run/error_report.h"
#include "services/text/cp866_literal.h"
#include "services/text/text_operations.h"

namespace genconv {
namespace {

using services::compare_numbers;
using services::compare_substring;
using services::kNextLine;
using services::text_length;

constexpr std::string_view kExtension = ".GEN";
constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kBlank = " ";
using convert::kResultFile;
using convert::kSourceFile;

}  // namespace

GenConverter::GenConverter(services::RunServices& services)
    : s_(services),
      frame_(services.errors, services.console, services.files),
      listing_{{
          {0, [this] { return line_0(); }},
          {1, [this] { return line_1(); }},
          {2, [this] { return line_2(); }},
          {3, [this] { return line_3(); }},
          // The first scan runs off into line 20.
          {10, [] { return kNextLine; }},
          {20, [this] { return line_20(); }},
          {25, [this] { return line_25(); }},
          {50, [this] { return line_50(); }},
          {55, [this] { return line_55(); }},
          {99, [this] { return line_99(); }},
          {9999, [this] { return line_9999(); }},
      }} {}

services::RunOutcome GenConverter::run() {
  return frame_.run(listing_);
}

bool GenConverter::is_end_marker() {
  return compare_substring(s_.texts, v_.current_line, 1, 3, kEndMarker) == 0;
}

void GenConverter::write_current_line() {
  s_.files.write_text(kResultFile, v_.current_line);
  s_.files.write_line_end(kResultFile);
}

int16_t GenConverter::line_0() {
  frame_.start_run(v_);
  frame_.arm_error_trap(99);
  s_.console.clear_screen();
  convert::ask_and_open_files(s_, v_.source_name, v_.result_name, kExtension);
  v_.header_flag = 0;
  return kNextLine;
}

int16_t GenConverter::line_1() {
  s_.files.read_line(kSourceFile, v_.current_line);
  return kNextLine;
}

int16_t GenConverter::line_2() {
  if (compare_numbers(v_.header_flag, 0) == 0) {
    v_.header_flag = 1;
    return 55;
  }
  if (is_end_marker()) {
    write_current_line();
    return 50;
  }
  v_.field_text = {};
  return kNextLine;
}

int16_t GenConverter::line_3() {
  // The last position is formed as a 16-bit integer: -2 for the empty line.
  v_.scan_limit = static_cast<int16_t>(text_length(v_.current_line) - 2);
  v_.scan_pos = 1;
  const convert::ScanEnd scan = convert::scan_field(s_.errors, s_.texts, v_.current_line,
                                                    {.start = v_.scan_pos,
                                                     .last_position = v_.scan_limit,
                                                     .blank_ends_field = true,
                                                     .points_shifted = true,
                                                     .setup_line = 3,
                                                     .advance_line = 10},
                                                    v_.field_text, v_.current_char);
  v_.scan_pos = scan.end_position;
  if (scan.outcome == convert::ScanOutcome::ran_off) {
    return 10;
  }
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_text(kResultFile, kBlank);
  return 20;
}

int16_t GenConverter::line_20() {
  v_.field_text = {};
  v_.tail_limit = text_length(v_.current_line);
  v_.tail_pos = v_.scan_pos + 1;
  const convert::ScanEnd scan = convert::scan_field(s_.errors, s_.texts, v_.current_line,
                                                    {.start = v_.tail_pos,
                                                     .last_position = v_.tail_limit,
                                                     .blank_ends_field = false,
                                                     .points_shifted = true,
                                                     .setup_line = 20,
                                                     .advance_line = 25},
                                                    v_.field_text, v_.current_char);
  v_.tail_pos = scan.end_position;
  return 25;
}

int16_t GenConverter::line_25() {
  s_.files.write_text(kResultFile, v_.field_text);
  s_.files.write_line_end(kResultFile);
  return 1;
}

int16_t GenConverter::line_50() {
  s_.files.read_line(kSourceFile, v_.current_line);
  if (is_end_marker()) {
    write_current_line();
    return 9999;
  }
  return kNextLine;
}

int16_t GenConverter::line_55() {
  write_current_line();
  s_.console.set_cursor(13, 20);
  s_.console.print_text(v_.current_line);
  s_.console.print_line_end();
  return 1;
}

int16_t GenConverter::line_99() {
  services::print_error_report(s_.errors, s_.console);
  return kNextLine;
}

int16_t GenConverter::line_9999() {
  frame_.end_run();
}

}  // namespace genconv
