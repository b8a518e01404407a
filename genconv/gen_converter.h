#pragma once

#include <array>

#include "services/run/numbered_line.h"
#include "services/run/run_frame.h"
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
  float scan_limit = 0;
  float tail_pos = 0;
  float tail_limit = 0;
};

/// Rewrites a .GEN listing section by section: headers and end markers copied and each header
/// shown, data lines with the points of both fields moved, up to two end markers in a row.
class GenConverter {
 public:
  explicit GenConverter(services::RunServices& services);
  services::RunOutcome run();

 private:
  int16_t line_0();
  int16_t line_1();
  int16_t line_2();
  int16_t line_3();
  int16_t line_20();
  int16_t line_25();
  int16_t line_50();
  int16_t line_55();
  int16_t line_99();
  int16_t line_9999();
  bool is_end_marker();
  void write_current_line();

  services::RunServices& s_;
  services::RunFrame frame_;
  Variables v_;
  std::array<services::NumberedLine, 11> listing_;
};

}  // namespace genconv
