#include <gtest/gtest.h>

#include <random>
#include <string>

#include "convert/field_scan.h"
#include "genconv/field_scans.h"
#include "gpnconv/field_scans.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"

namespace convert {
namespace {

struct Outcome {
  bool raised = false;
  ScanOutcome outcome = ScanOutcome::ran_off;
  float end_position = 0;
  std::string field_text;
  std::string current_char;
  int16_t current_line = 0;
};

Outcome scan_with_capacity(const std::string& line, const ScanParameters& scan,
                           std::size_t capacity) {
  services::ErrorChannel errors;
  services::TextStorage texts{errors, capacity};
  services::Text field_text;
  services::Text current_char;
  Outcome result;
  try {
    const ScanEnd end = scan_field(errors, texts, line, scan, field_text, current_char);
    result.outcome = end.outcome;
    result.end_position = end.end_position;
  } catch (const services::RaisedError&) {
    result.raised = true;
  }
  result.field_text = field_text.bytes();
  result.current_char = current_char.bytes();
  result.current_line = errors.current_line();
  return result;
}

// A scan in a roomy storage and the same scan in one too small for the most its steps could
// append (but enough for what they do append) give the same field, character, line and end.
TEST(FieldScanStorage, RoomInTheStorageDoesNotChangeTheScan) {
  std::mt19937 random(20261220);
  const std::string alphabet = "12. .A";
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string line(random() % 40, ' ');
    for (char& c : line) {
      c = alphabet[random() % alphabet.size()];
    }
    // The programs' scans, the later ones started somewhere in the first few characters.
    const ScanParameters instances[] = {
        gpnconv::first_field_scan(line),
        gpnconv::second_field_scan(line, static_cast<float>(1 + random() % 8)),
        genconv::first_field_scan(line),
        genconv::second_field_scan(line, static_cast<float>(1 + random() % 8)),
        gpnconv::third_field_scan(line, static_cast<float>(1 + random() % 8)),
    };
    for (const ScanParameters& scan : instances) {
      const auto steps =
          static_cast<std::size_t>(std::max(0.0f, scan.last_position - scan.start + 1));
      const Outcome roomy = scan_with_capacity(line, scan, 65536);
      const Outcome tight = scan_with_capacity(line, scan, 4 * steps + 4);
      ASSERT_FALSE(roomy.raised) << line;
      if (tight.raised) {
        continue;  // the tight storage really was too small for this line
      }
      ++compared;
      EXPECT_EQ(tight.outcome, roomy.outcome) << line;
      EXPECT_EQ(tight.end_position, roomy.end_position) << line;
      EXPECT_EQ(tight.field_text, roomy.field_text) << line;
      EXPECT_EQ(tight.current_char, roomy.current_char) << line;
      EXPECT_EQ(tight.current_line, roomy.current_line) << line;
    }
  }
  EXPECT_GT(compared, 18750);
}

}  // namespace
}  // namespace convert
