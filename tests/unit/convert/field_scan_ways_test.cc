#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "convert/field_scan.h"
#include "convert/field_scan_steps.h"
#include "genconv/field_scans.h"
#include "gpnconv/field_scans.h"
#include "services/error/error_channel.h"
#include "services/text/text_storage.h"

namespace convert {
namespace {

/// All that a scan leaves behind.
struct Ending {
  ScanOutcome outcome = ScanOutcome::ran_off;
  float end_position = 0;
  std::string field_text;
  std::string current_char;
  int16_t current_line = 0;
  std::size_t bytes_in_use = 0;
  friend bool operator==(const Ending&, const Ending&) = default;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
  return out << (e.outcome == ScanOutcome::ran_off ? "ran off" : "stopped") << " at "
             << e.end_position << ", field '" << e.field_text << "', char '" << e.current_char
             << "', line " << e.current_line << ", " << e.bytes_in_use << " bytes in use";
}

/// A scan as scan_field starts it: field text and character as the program left them, the
/// current line at the advance line.
struct Start {
  std::string line;
  ScanParameters scan;
  std::string field_text;
  std::string current_char;
  std::size_t capacity;
};

enum class Way { step_by_step, gathered };

class Rig {
 public:
  explicit Rig(const Start& start) : start_(start), texts_(errors_, start.capacity) {
    field_text_ = texts_.make(start.field_text);
    current_char_ = texts_.make(start.current_char);
    errors_.set_current_line(start.scan.advance_line);
  }
  bool no_step_can_fail() const {
    return convert::no_step_can_fail(texts_, start_.line, start_.scan, field_text_);
  }
  Ending scan(Way way) {
    const ScanEnd end =
        way == Way::gathered
            ? scan_gathered(errors_, texts_, start_.line, start_.scan, field_text_, current_char_)
            : scan_step_by_step(errors_, texts_, start_.line, start_.scan, field_text_,
                                current_char_);
    return {.outcome = end.outcome,
            .end_position = end.end_position,
            .field_text = std::string(field_text_.bytes()),
            .current_char = std::string(current_char_.bytes()),
            .current_line = errors_.current_line(),
            .bytes_in_use = texts_.bytes_in_use()};
  }

 private:
  const Start& start_;
  services::ErrorChannel errors_;
  services::TextStorage texts_;
  services::Text field_text_;
  services::Text current_char_;
};

/// Both ways from the same start, when no step of it can fail.
void expect_the_same(const Start& start) {
  Rig steps(start);
  Rig gathered(start);
  const Ending reference = steps.scan(Way::step_by_step);  // raises if a step could fail after all
  EXPECT_EQ(gathered.scan(Way::gathered), reference)
      << "line '" << start.line << "' from " << start.scan.start << " to "
      << start.scan.last_position << ", capacity " << start.capacity;
}

std::string random_line(std::mt19937& random) {
  static const std::string kAlphabet = "12. .A-\t";
  std::string line(random() % 4 == 0 ? random() % 256 : random() % 40, ' ');
  for (char& c : line) {
    c = random() % 16 == 0 ? static_cast<char>(random() % 256) : kAlphabet[random() % 8];
  }
  return line;
}

// The fast scan, held to the reference over random lines in the programs' five scans: with
// room for anything, where it always runs, and with a storage nearly too small, where it runs
// when it judges that no step can fail.
TEST(FieldScanWays, GatheredLeavesWhatStepByStepLeaves) {
  std::mt19937 random(20261220);
  const std::string kFieldsBefore[] = {"", "7", "-12.3"};
  const std::string kCharactersBefore[] = {"", "x"};
  int tight_compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string line = random_line(random);
    const auto start = [&] { return static_cast<float>(1 + random() % (line.size() + 6)); };
    const ScanParameters scans[] = {
        gpnconv::first_field_scan(line),           gpnconv::second_field_scan(line, start()),
        gpnconv::third_field_scan(line, start()),  genconv::first_field_scan(line),
        genconv::second_field_scan(line, start()),
    };
    for (const ScanParameters& scan : scans) {
      Start roomy{line, scan, kFieldsBefore[random() % 3], kCharactersBefore[random() % 2], 65536};
      ASSERT_TRUE(Rig(roomy).no_step_can_fail()) << line;
      expect_the_same(roomy);
      const auto steps =
          static_cast<std::size_t>(std::max(0.0f, scan.last_position - scan.start + 1));
      Start tight = roomy;
      tight.capacity =
          roomy.field_text.size() + roomy.current_char.size() + random() % (4 * steps + 9);
      if (Rig(tight).no_step_can_fail()) {
        ++tight_compared;
        expect_the_same(tight);
      }
    }
  }
  EXPECT_GT(tight_compared, 0);
}

}  // namespace
}  // namespace convert
