#include "convert/field_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "convert/field_scan_steps.h"
#include "genconv/field_scans.h"
#include "gpnconv/field_scans.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"

namespace convert {
namespace {

using services::ErrorChannel;
using services::RaisedError;
using services::Text;
using services::TextStorage;

// The five scans of the two converters.
enum class Scan { gpn_first, gpn_second, gpn_third, gen_first, gen_second };

/// `scan` on `line` as its program sets it up; `start` is where the program begins the scans
/// that are given one (the first scans have their own).
ScanParameters set_up(Scan scan, const std::string& line, float start) {
  switch (scan) {
    case Scan::gpn_first:
      return gpnconv::first_field_scan(line);
    case Scan::gpn_second:
      return gpnconv::second_field_scan(line, start);
    case Scan::gpn_third:
      return gpnconv::third_field_scan(line, start);
    case Scan::gen_first:
      return genconv::first_field_scan(line);
    case Scan::gen_second:
      break;
  }
  return genconv::second_field_scan(line, start);
}

struct ScanCase {
  std::string name;
  Scan scan;
  std::string line;
  float start;
  std::string field_text;
  ScanOutcome outcome;
  float end_position;
};

void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << c.name;
}

class FieldScan : public ::testing::TestWithParam<ScanCase> {
 protected:
  ErrorChannel errors;
  TextStorage texts{errors};
};

// scan_field, and the step-by-step scan it is held to, which the table binds as well.
TEST_P(FieldScan, BuildsTheFieldAndEndsWhereTheRulesSay) {
  const ScanCase& c = GetParam();
  for (const auto scan_way : {&scan_field, &scan_step_by_step}) {
    SCOPED_TRACE(scan_way == &scan_field ? "scan_field" : "step by step");
    Text field_text;
    Text current_char;
    const ScanParameters scan = set_up(c.scan, c.line, c.start);
    errors.set_current_line(scan.advance_line);
    const ScanEnd end = scan_way(errors, texts, c.line, scan, field_text, current_char);
    EXPECT_EQ(field_text.bytes(), c.field_text);
    EXPECT_EQ(end.outcome, c.outcome);
    EXPECT_EQ(end.end_position, c.end_position);
    // The program's next statements are reported with the line where the scan ended.
    EXPECT_EQ(errors.current_line(),
              c.outcome == ScanOutcome::stopped_at_blank ? scan.setup_line : scan.advance_line);
  }
}

constexpr ScanOutcome kBlank = ScanOutcome::stopped_at_blank;
constexpr ScanOutcome kRanOff = ScanOutcome::ran_off;

INSTANTIATE_TEST_SUITE_P(
    Instances, FieldScan,
    ::testing::Values(
        // The first GPN scan leaves points alone and skips the two leading characters.
        ScanCase{"gpn_first_to_blank", Scan::gpn_first, "  AB  12.345", 0, "AB", kBlank, 5},
        ScanCase{"gpn_first_keeps_point", Scan::gpn_first, "  1.5 X", 0, "1.5", kBlank, 6},
        ScanCase{"gpn_first_runs_off", Scan::gpn_first, "  ABC", 0, "ABC", kRanOff, 6},
        ScanCase{"gpn_first_empty_line", Scan::gpn_first, "", 0, "", kRanOff, 3},
        ScanCase{"gpn_first_two_characters", Scan::gpn_first, "ab", 0, "", kRanOff, 3},
        ScanCase{"gpn_first_blank_at_start", Scan::gpn_first, "ab cd", 0, "", kBlank, 3},
        ScanCase{"gpn_first_tab_is_no_blank", Scan::gpn_first, "  A\tB", 0, "A\tB", kRanOff, 6},
        // Shifts: the three characters behind the point, then the point.
        ScanCase{"gpn_second_shift", Scan::gpn_second, "  A  12.3456  X", 6, "12345.6", kBlank, 13},
        ScanCase{"gpn_second_two_points", Scan::gpn_second, "1..23", 1, "1.23.", kRanOff, 6},
        ScanCase{"gpn_second_taken_blank_does_not_stop", Scan::gpn_second, "1.2 3456 ", 1,
                 "12 3.456", kBlank, 9},
        ScanCase{"gpn_second_sign_and_zeros", Scan::gpn_second, "-007.5000", 1, "-007500.0",
                 kRanOff, 10},
        ScanCase{"gpn_second_without_point", Scan::gpn_second, "123 x", 1, "123", kBlank, 4},
        ScanCase{"gpn_third_three_after_point", Scan::gpn_third, "  A  B  1.234", 9, "1234.",
                 kRanOff, 14},
        ScanCase{"gpn_third_point_last", Scan::gpn_third, "  A  B  12.", 9, "12.", kRanOff, 15},
        ScanCase{"gpn_third_one_after_point", Scan::gpn_third, "  A  B  1.2", 9, "12.", kRanOff,
                 14},
        ScanCase{"gpn_third_start_past_end", Scan::gpn_third, "  A  B", 9, "", kRanOff, 9},
        // The first GEN scan looks only up to L - 2, formed as a 16-bit integer.
        ScanCase{"gen_first_empty_line", Scan::gen_first, "", 0, "", kRanOff, 1},
        ScanCase{"gen_first_one_character", Scan::gen_first, "5", 0, "", kRanOff, 1},
        ScanCase{"gen_first_two_characters", Scan::gen_first, "ab", 0, "", kRanOff, 1},
        ScanCase{"gen_first_plain_runs_off", Scan::gen_first, "abcd", 0, "ab", kRanOff, 3},
        ScanCase{"gen_first_to_blank", Scan::gen_first, "12.345 6.7", 0, "12345.", kBlank, 7},
        ScanCase{"gen_first_shift_takes_blank", Scan::gen_first, "12.5 3.25", 0, "125 3.25.",
                 kRanOff, 11},
        ScanCase{"gen_first_blank_first", Scan::gen_first, " a  b", 0, "", kBlank, 1},
        // The second GEN scan has no blank test.
        ScanCase{"gen_second_keeps_blanks", Scan::gen_second, " a  b", 2, "a  b", kRanOff, 6},
        ScanCase{"gen_second_short_shift", Scan::gen_second, "12.345 6.7", 8, "67.", kRanOff, 13},
        ScanCase{"gen_second_takes_last_character", Scan::gen_second, "ab", 2, "b", kRanOff, 3},
        // A point in the last three bytes takes what is left behind it.
        ScanCase{"gen_second_point_last_but_one", Scan::gen_second, "ab 1.2", 4, "12.", kRanOff, 9},
        ScanCase{"gen_second_point_last_but_two", Scan::gen_second, "ab 1.23", 4, "123.", kRanOff,
                 9},
        ScanCase{"gen_second_point_last_but_three", Scan::gen_second, "ab 1.234", 4, "1234.",
                 kRanOff, 9},
        ScanCase{"gen_first_shift_takes_past_last", Scan::gen_first, "1.234", 0, "1234.", kRanOff,
                 6},
        // The longest line a scan is gathered for, and one byte longer.
        ScanCase{"gpn_first_longest_line", Scan::gpn_first, "  " + std::string(253, 'A'), 0,
                 std::string(253, 'A'), kRanOff, 256},
        ScanCase{"gpn_third_past_longest_line", Scan::gpn_third, std::string(252, '1') + "2.345",
                 250, "1112345.", kRanOff, 258}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(FieldScanStorage, FullStorageInAStepIsReportedWithTheSetUpLine) {
  struct Case {
    Scan scan;
    std::string line;
    float start;
    std::string field_kept;
  };
  // Room for three bytes: the third character (or the characters a shift takes) does not fit.
  const Case cases[] = {
      {Scan::gpn_second, "abcdef", 1, "ab"},
      {Scan::gpn_second, "a.bcdef", 1, "a"},
      {Scan::gen_first, "abcdef", 0, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ErrorChannel errors;
    TextStorage texts{errors, 3};
    Text field_text;
    Text current_char;
    const ScanParameters scan = set_up(c.scan, c.line, c.start);
    try {
      scan_field(errors, texts, c.line, scan, field_text, current_char);
      ADD_FAILURE() << "no error raised";
    } catch (const RaisedError& raised) {
      EXPECT_EQ(raised.code, services::kOutOfStringSpace);
    }
    EXPECT_EQ(errors.error_line(), scan.setup_line);
    EXPECT_EQ(field_text.bytes(), c.field_kept);
  }
}

}  // namespace
}  // namespace convert
