#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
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
  /// The code a step raised, with the line it was reported at; 0 when none was.
  int16_t raised = 0;
  int16_t error_line = 0;
  friend bool operator==(const Ending&, const Ending&) = default;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
  return out << (e.outcome == ScanOutcome::ran_off ? "ran off" : "stopped") << " at "
             << e.end_position << ", field '" << e.field_text << "', char '" << e.current_char
             << "', line " << e.current_line << ", " << e.bytes_in_use << " bytes in use, raised "
             << e.raised << " at " << e.error_line;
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

/// The reference, the gathered way alone, and scan_field as the programs call it.
enum class Way { step_by_step, gathered, field };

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
    ScanEnd end{};
    Ending ending;
    try {
      switch (way) {
        case Way::gathered:
          end =
              scan_gathered(errors_, texts_, start_.line, start_.scan, field_text_, current_char_);
          break;
        case Way::step_by_step:
          end = scan_step_by_step(errors_, texts_, start_.line, start_.scan, field_text_,
                                  current_char_);
          break;
        case Way::field:
          end = scan_field(errors_, texts_, start_.line, start_.scan, field_text_, current_char_);
          break;
      }
    } catch (const services::RaisedError& raised) {
      ending.raised = raised.code;
      ending.error_line = errors_.error_line();
    }
    ending.outcome = end.outcome;
    ending.end_position = end.end_position;
    ending.field_text = std::string(field_text_.bytes());
    ending.current_char = std::string(current_char_.bytes());
    ending.current_line = errors_.current_line();
    ending.bytes_in_use = texts_.bytes_in_use();
    return ending;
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
  const Ending reference = steps.scan(Way::step_by_step);
  EXPECT_EQ(reference.raised, 0) << "a step failed after all: '" << start.line << "'";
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

/// scan_field and the reference from the same start, whatever it is: the same ending, or the
/// same code raised at the same line with the same field kept and the same storage in use.
void expect_scan_field_as_reference(const Start& start) {
  Rig steps(start);
  Rig field(start);
  EXPECT_EQ(field.scan(Way::field), steps.scan(Way::step_by_step))
      << "line '" << start.line << "' (" << start.line.size() << " bytes) from " << start.scan.start
      << " to " << start.scan.last_position << ", capacity " << start.capacity;
}

/// A line of digits, blanks and points, ending now and then in a point one to three bytes before
/// its end, and at times as long as a gathered line may be or one byte longer.
std::string line_of_fields(std::mt19937& random) {
  static const std::string kAlphabet = "0123456789 .-";
  const std::size_t kLengths[] = {254, 255, 256};
  const std::size_t length = random() % 8 == 0 ? kLengths[random() % 3] : random() % 34;
  std::string line(length, ' ');
  for (char& c : line) {
    c = kAlphabet[random() % kAlphabet.size()];
  }
  if (length >= 4 && random() % 2 == 0) {
    line[length - 1 - random() % 4] = '.';
  }
  return line;
}

// With the storage full at every step in turn: scan_field raises 14 where the reference does,
// leaves the field as far as it came, and where it does not raise it ends as the reference.
TEST(FieldScanWays, ScanFieldFailsAtTheStepTheReferenceFailsAt) {
  std::mt19937 random(1220);
  for (int round = 0; round < 300; ++round) {
    const std::string line = line_of_fields(random);
    const auto start = [&] { return static_cast<float>(1 + random() % (line.size() + 3)); };
    const ScanParameters scans[] = {
        gpnconv::first_field_scan(line),           gpnconv::second_field_scan(line, start()),
        gpnconv::third_field_scan(line, start()),  genconv::first_field_scan(line),
        genconv::second_field_scan(line, start()),
    };
    for (const ScanParameters& scan : scans) {
      Start full{line, scan, random() % 2 == 0 ? "" : "-1", random() % 2 == 0 ? "" : "x", 0};
      const std::size_t held = full.field_text.size() + full.current_char.size();
      // From no room for a step to room for the most any scan of the line could need.
      for (std::size_t room = 0; room <= line.size() + 6; ++room) {
        full.capacity = held + room;
        expect_scan_field_as_reference(full);
      }
    }
  }
}

// A start that is no whole number from 1, or lies behind the line, is taken as the reference
// takes it: rounded, refused with 5, or no step at all.
TEST(FieldScanWays, ScanFieldTakesAnyStartAsTheReferenceDoes) {
  const float kStarts[] = {0.0f,
                           -0.0f,
                           -1.0f,
                           0.5f,
                           1.5f,
                           2.5f,
                           3.49f,
                           3.5f,
                           4.51f,
                           14.0f,
                           15.0f,
                           16.0f,
                           255.0f,
                           256.0f,
                           32767.0f,
                           32768.0f,
                           1e9f,
                           -1e9f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  const std::string kLines[] = {"12.345 6.7890", "  AB  12.345  9.9", std::string(255, '7'),
                                std::string(254, '1') + "."};
  for (const std::string& line : kLines) {
    for (const float start : kStarts) {
      for (const ScanParameters& scan :
           {gpnconv::second_field_scan(line, start), gpnconv::third_field_scan(line, start),
            genconv::second_field_scan(line, start)}) {
        expect_scan_field_as_reference({line, scan, "", "", services::kTextStorageBytes});
      }
    }
  }
}

}  // namespace
}  // namespace convert
