#include "convert/field_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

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

// The five scans of the two converters, as their programs set them up.
namespace gpn = gpnconv;
namespace gen = genconv;

struct ScanCase {
  std::string name;
  std::string line;
  ScanParameters scan;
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

TEST_P(FieldScan, BuildsTheFieldAndEndsWhereTheRulesSay) {
  const ScanCase& c = GetParam();
  Text field_text;
  Text current_char;
  const ScanEnd end = scan_field(errors, texts, c.line, c.scan, field_text, current_char);
  EXPECT_EQ(field_text.bytes(), c.field_text);
  EXPECT_EQ(end.outcome, c.outcome);
  EXPECT_EQ(end.end_position, c.end_position);
  // The program's next statements are reported with the line where the scan ended.
  EXPECT_EQ(errors.current_line(),
            c.outcome == ScanOutcome::stopped_at_blank ? c.scan.setup_line : c.scan.advance_line);
}

constexpr ScanOutcome kBlank = ScanOutcome::stopped_at_blank;
constexpr ScanOutcome kRanOff = ScanOutcome::ran_off;

INSTANTIATE_TEST_SUITE_P(
    Instances, FieldScan,
    ::testing::Values(
        // The first GPN scan leaves points alone and skips the two leading characters.
        ScanCase{"gpn_first_to_blank", "  AB  12.345", gpn::first_field_scan("  AB  12.345"), "AB",
                 kBlank, 5},
        ScanCase{"gpn_first_keeps_point", "  1.5 X", gpn::first_field_scan("  1.5 X"), "1.5",
                 kBlank, 6},
        ScanCase{"gpn_first_runs_off", "  ABC", gpn::first_field_scan("  ABC"), "ABC", kRanOff, 6},
        ScanCase{"gpn_first_empty_line", "", gpn::first_field_scan(""), "", kRanOff, 3},
        ScanCase{"gpn_first_two_characters", "ab", gpn::first_field_scan("ab"), "", kRanOff, 3},
        ScanCase{"gpn_first_blank_at_start", "ab cd", gpn::first_field_scan("ab cd"), "", kBlank,
                 3},
        ScanCase{"gpn_first_tab_is_no_blank", "  A\tB", gpn::first_field_scan("  A\tB"), "A\tB",
                 kRanOff, 6},
        // Shifts: the three characters behind the point, then the point.
        ScanCase{"gpn_second_shift", "  A  12.3456  X",
                 gpn::second_field_scan("  A  12.3456  X", 6), "12345.6", kBlank, 13},
        ScanCase{"gpn_second_two_points", "1..23", gpn::second_field_scan("1..23", 1), "1.23.",
                 kRanOff, 6},
        ScanCase{"gpn_second_taken_blank_does_not_stop", "1.2 3456 ",
                 gpn::second_field_scan("1.2 3456 ", 1), "12 3.456", kBlank, 9},
        ScanCase{"gpn_second_sign_and_zeros", "-007.5000", gpn::second_field_scan("-007.5000", 1),
                 "-007500.0", kRanOff, 10},
        ScanCase{"gpn_second_without_point", "123 x", gpn::second_field_scan("123 x", 1), "123",
                 kBlank, 4},
        ScanCase{"gpn_third_three_after_point", "  A  B  1.234",
                 gpn::third_field_scan("  A  B  1.234", 9), "1234.", kRanOff, 14},
        ScanCase{"gpn_third_point_last", "  A  B  12.", gpn::third_field_scan("  A  B  12.", 9),
                 "12.", kRanOff, 15},
        ScanCase{"gpn_third_one_after_point", "  A  B  1.2",
                 gpn::third_field_scan("  A  B  1.2", 9), "12.", kRanOff, 14},
        ScanCase{"gpn_third_start_past_end", "  A  B", gpn::third_field_scan("  A  B", 9), "",
                 kRanOff, 9},
        // The first GEN scan looks only up to L - 2, formed as a 16-bit integer.
        ScanCase{"gen_first_empty_line", "", gen::first_field_scan(""), "", kRanOff, 1},
        ScanCase{"gen_first_one_character", "5", gen::first_field_scan("5"), "", kRanOff, 1},
        ScanCase{"gen_first_two_characters", "ab", gen::first_field_scan("ab"), "", kRanOff, 1},
        ScanCase{"gen_first_plain_runs_off", "abcd", gen::first_field_scan("abcd"), "ab", kRanOff,
                 3},
        ScanCase{"gen_first_to_blank", "12.345 6.7", gen::first_field_scan("12.345 6.7"), "12345.",
                 kBlank, 7},
        ScanCase{"gen_first_shift_takes_blank", "12.5 3.25", gen::first_field_scan("12.5 3.25"),
                 "125 3.25.", kRanOff, 11},
        ScanCase{"gen_first_blank_first", " a  b", gen::first_field_scan(" a  b"), "", kBlank, 1},
        // The second GEN scan has no blank test.
        ScanCase{"gen_second_keeps_blanks", " a  b", gen::second_field_scan(" a  b", 2), "a  b",
                 kRanOff, 6},
        ScanCase{"gen_second_short_shift", "12.345 6.7", gen::second_field_scan("12.345 6.7", 8),
                 "67.", kRanOff, 13},
        ScanCase{"gen_second_takes_last_character", "ab", gen::second_field_scan("ab", 2), "b",
                 kRanOff, 3}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(FieldScanStorage, FullStorageInAStepIsReportedWithTheSetUpLine) {
  struct Case {
    std::string line;
    ScanParameters scan;
    std::string field_kept;
  };
  // Room for three bytes: the third character (or the characters a shift takes) does not fit.
  const Case cases[] = {
      {"abcdef", gpn::second_field_scan("abcdef", 1), "ab"},
      {"a.bcdef", gpn::second_field_scan("a.bcdef", 1), "a"},
      {"abcdef", gen::first_field_scan("abcdef"), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ErrorChannel errors;
    TextStorage texts{errors, 3};
    Text field_text;
    Text current_char;
    try {
      scan_field(errors, texts, c.line, c.scan, field_text, current_char);
      ADD_FAILURE() << "no error raised";
    } catch (const RaisedError& raised) {
      EXPECT_EQ(raised.code, services::kOutOfStringSpace);
    }
    EXPECT_EQ(errors.error_line(), c.scan.setup_line);
    EXPECT_EQ(field_text.bytes(), c.field_kept);
  }
}

}  // namespace
}  // namespace convert
