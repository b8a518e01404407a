#pragma once

#include <array>

#include "services/run/numbered_line.h"
#include "services/run/run_frame.h"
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
  float scan_limit = 0;
  float middle_pos = 0;
  float middle_limit = 0;
};

/// Rewrites a .GPN listing: each data line as two blanks, its first field, two blanks, its second
/// and third fields with their points moved, up to the end marker.
class GpnConverter {
 public:
  explicit GpnConverter(services::RunServices& services);
  services::RunOutcome run();

 private:
  int16_t line_0();
  int16_t line_1();
  int16_t line_10();
  int16_t line_20();
  int16_t line_30();
  int16_t line_40();
  int16_t line_55();
  int16_t line_99();
  int16_t line_9999();

  services::RunServices& s_;
  services::RunFrame frame_;
  Variables v_;
  std::array<services::NumberedLine, 11> listing_;
};

}  // namespace gpnconv
