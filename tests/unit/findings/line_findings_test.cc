// What the rules do to odd data lines, each run through the real program from the command line:
// the line it writes, and the finding that tells it. Faithful lines give none.

#include "findings/line_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/findings/checked_run.h"

namespace findings_test {
namespace {

using namespace std::string_literals;
using findings::Finding;

// One case of a suite: a data line, the bytes the program writes for it, and the exact text of its
// finding. The line number is left out, since the helper that frames the line with end markers
// knows it.
struct OddLine {
  const char* what;
  // Held without its CR LF, which the helpers add. It is a std::string because some cases hold a
  // NUL byte, which would cut a C string short; those cases are written with the s suffix for the
  // same reason.
  std::string line;
  std::string converted;  // what the program writes for it
  // Several things told of one line come as a single finding, joined by "; ", so one string is
  // enough.
  std::string finding;    // empty: none
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter with it, so a failing
// case shows its description instead of the raw bytes of the struct.
void PrintTo(const OddLine& c, std::ostream* out) {
  *out << c.what;
}

// One data line between nothing and the end marker.
void expect_gpnconv(const OddLine& c) {
  const Checked checked = checked_run<gpnconv::GpnConverter>(c.line + "\r\nEND\r\n");
  EXPECT_EQ(checked.result, c.converted + "\r\nEND\r\n") << c.what;
  const std::vector<Finding> expected =
      c.finding.empty() ? std::vector<Finding>{} : std::vector<Finding>{{1, c.finding}};
  EXPECT_EQ(checked.findings, expected) << c.what;
}

// One data line between a header and two end markers.
void expect_genconv(const OddLine& c) {
  const Checked checked =
      checked_run<genconv::GenConverter>("HEAD 1.5\r\n" + c.line + "\r\nEND\r\nEND\r\n");
  EXPECT_EQ(checked.result, "HEAD 1.5\r\n" + c.converted + "\r\nEND\r\nEND\r\n") << c.what;
  const std::vector<Finding> expected =
      c.finding.empty() ? std::vector<Finding>{} : std::vector<Finding>{{2, c.finding}};
  EXPECT_EQ(checked.findings, expected) << c.what;
}

// Two empty fixtures over the same parameter type, so that each program gets its own table of
// cases and its own run of both tests below.
class GpnconvOddLines : public testing::TestWithParam<OddLine> {};
class GenconvOddLines : public testing::TestWithParam<OddLine> {};

TEST_P(GpnconvOddLines, GiveTheFindingThatTellsWhatHappened) {
  expect_gpnconv(GetParam());
}

TEST_P(GenconvOddLines, GiveTheFindingThatTellsWhatHappened) {
  expect_genconv(GetParam());
}

// The quick look may only call a line faithful where the full analysis finds nothing.
void expect_the_quick_look_agrees(findings::Program program, const std::string& source,
                                  const std::string& result) {
  // Checked in one direction only: a "no" from the quick look is accepted even where the analysis
  // finds nothing, as that costs no finding. A "yes" where the analysis has something to tell
  // would lose it. That the looks do say yes at times is checked by the counts over the seeded
  // lines.
  if (findings::faithful_at_a_glance(program, source, result)) {
    EXPECT_EQ(findings::analysed_line_findings(program, source, result), "")
        << findings::quoted(source) << " -> " << findings::quoted(result);
  }
  // The look in place is held to the same rule on its own, whatever the other look answered.
  if (findings::faithful_in_place(program, source, result)) {
    EXPECT_EQ(findings::analysed_line_findings(program, source, result), "")
        << "in place: " << findings::quoted(source) << " -> " << findings::quoted(result);
  }
}

// No program runs here: the table's line and converted text are passed straight in. The pairs are
// real ones, because the test above compares the same converted text with the program's output.
TEST_P(GpnconvOddLines, TheQuickLookAgreesWithTheFullAnalysis) {
  expect_the_quick_look_agrees(findings::Program::gpnconv, GetParam().line, GetParam().converted);
}

TEST_P(GenconvOddLines, TheQuickLookAgreesWithTheFullAnalysis) {
  expect_the_quick_look_agrees(findings::Program::genconv, GetParam().line, GetParam().converted);
}

// The rule behind these cases: a point moves behind the three characters after it, blanks
// included, and a blank ends a field only if no point took it. In "  1001  1.25  3.500" the point
// takes "25 ", giving "125 ."; the second blank ends the field, and the next one is read from two
// positions on, at ".500", so the 3 is lost. In "  1003  1.5  2.250" the point takes "5" and both
// blanks, the scan runs to the end of the line without meeting a blank, and nothing of it is
// written.
INSTANTIATE_TEST_SUITE_P(
    Findings, GpnconvOddLines,
    testing::Values(
        OddLine{"a short point takes the separator: both values gone", "  1003  1.5  2.250",
                "  1003  ",
                "\"1.5\" is dropped (its point has 1 digit behind it, not 3); \"2.250\" is "
                "dropped (the point of \"1.5\" takes the blanks in front of it)"},
        OddLine{"one digit behind the point", "  1001  1.000  2.5", "  1001  1000.  25.",
                "\"2.5\" becomes \"25.\": multiplied by 10, not 1000"},
        OddLine{"two digits eat the next field's first", "  1001  1.25  3.500",
                "  1001  125 .  500.",
                "\"1.25\" becomes \"125 .\": its point moved over \"25 \", not over three digits; "
                "the \"3\" of \"3.500\" is dropped (the point of \"1.25\" takes a blank in front "
                "of it)"},
        OddLine{"a letter among the digits behind the point", "  1  2.000  1.2x4",
                "  1  2000.  12x4.",
                "\"1.2x4\" becomes \"12x4.\": its point moved over \"2x4\", not over three digits"},
        OddLine{"letters behind the point", "  1  2.000  a.bcdef", "  1  2000.  abcd.ef",
                "\"a.bcdef\" has no digit behind its point"},
        OddLine{"a second point takes the blanks behind its field", "  2  1.000.  2.000", "  2  ",
                "\"1.000.\" is dropped (its last point takes the blanks behind it); "
                "\"2.000\" is dropped (the last point of \"1.000.\" takes the blanks in front of "
                "it)"},
        OddLine{"single blanks cost both minus signs", "  1002 -0.500 -3.250",
                "  1002  0500.  3250.",
                "the \"-\" of \"-0.500\" is dropped (fields must be two blanks apart); the \"-\" "
                "of \"-3.250\" is dropped (fields must be two blanks apart)"},
        OddLine{"two digits behind the point at the end", "  1001  1.000  1.25",
                "  1001  1000.  125.", "\"1.25\" becomes \"125.\": multiplied by 100, not 1000"},
        OddLine{"a fourth field", "  1001  1.000  2.000  12.0", "  1001  1000.  2000.",
                "a fourth field \"12.0\" is dropped"},
        OddLine{"fourth and fifth fields", "  1  2  3  4  5", "  1  2  3",
                "a fourth field \"4\" is dropped; a fifth field \"5\" is dropped"},
        OddLine{"converted already: every measurement erased", "  1001  12345.  100000.",
                "  1001  ",
                "\"12345.\" is dropped (no digit behind its point: already converted?); "
                "\"100000.\" is dropped (no digit behind its point: already converted?)"},
        OddLine{"converted already, with a digit behind", "  1003  1234567.8  7", "  1003  ",
                "\"1234567.8\" is dropped (its point has 1 digit behind it, not 3); \"7\" is "
                "dropped (the point of \"1234567.8\" takes the blanks in front of it)"},
        OddLine{"converted already, the last field", "  1001  1.000  12345.",
                "  1001  1000.  12345.",
                "\"12345.\" has no digit behind its point: already converted?"},
        OddLine{"a point as the last character", "  1  2  3.", "  1  2  3.",
                "\"3.\" has no digit behind its point: already converted?"},
        OddLine{"leading characters", "XY1  2  3", "  1  2  3",
                "the \"XY\" of \"XY1\" is dropped (a data line begins with two blanks)"},
        OddLine{"a tab in front", "\t1  2.000  3.000", "    2000.  3000.",
                "\"\\t1\" is dropped (a data line begins with two blanks)"},
        OddLine{"three blanks in front", "   1001  1.000  2.000", "    001  1000.",
                "the \"1\" of \"1001\" is dropped (a data line begins with two blanks); \"2.000\" "
                "is dropped (a data line begins with two blanks)"},
        OddLine{"one blank before B", "  1 23  4", "  1  3  4",
                "the \"2\" of \"23\" is dropped (fields must be two blanks apart)"},
        OddLine{"one blank before a point: the point is not moved", "  1 .1.000  2",
                "  1  1000.  2",
                "the \".\" of \".1.000\" is dropped (fields must be two blanks apart)"},
        OddLine{"three blanks before B", "  1   23  4", "  1    3",
                "the \"2\" of \"23\" is dropped (fields must be two blanks apart); \"4\" is "
                "dropped (fields must be two blanks apart)"},
        OddLine{"two fields", "  1  2", "  1  ",
                "\"2\" is dropped (a data line has three fields; a second one is written only "
                "when a blank follows it)"},
        OddLine{"lower-case end is data", "end  1  2", "  d  1  2",
                "the \"en\" of \"end\" is dropped (a data line begins with two blanks); \"end\" is "
                "no end marker, which begins with \"END\" in capital letters"},
        OddLine{"a blank before END is data", " END  1  2", "  ND  1  2",
                "the \"E\" of \"END\" is dropped (a data line begins with two blanks)"},
        OddLine{"well formed", "  1001  12.345  100.000", "  1001  12345.  100000.", ""},
        OddLine{"a point in the first field stays", "  1.5  2  3", "  1.5  2  3", ""},
        OddLine{"signs and leading zeros", "  1  -0.0015  007.250", "  1  -0001.5  007250.", ""},
        OddLine{"no points", "  7  8  9", "  7  8  9", ""},
        OddLine{"ends after B and one blank", "  1  2 ", "  1  2  ", ""},
        OddLine{"ends after A and one blank", "  1 ", "  1  ", ""},
        OddLine{"Cyrillic and NUL", "  \xA0\x00  1.0001  2"s, "  \xA0\x00  1000.1  2"s, ""},
        OddLine{"the benchmark's lines", "  -279.807  2314.760  421.255",
                "  -279.807  2314760.  421255.", ""}));

// Here the first field's points move too, and its scan looks for a blank no further than the third
// character from the end. In "1.5 22 33" the point takes "5 2", so the first field becomes "15
// 2.2" and ends at the second blank. "AB" is too short for the first scan to read anything; one
// position is skipped as if it were the blank, and "B" is all that is written.
INSTANTIATE_TEST_SUITE_P(
    Findings, GenconvOddLines,
    testing::Values(
        OddLine{"one digit behind the point", "101 1.5", "101 15.",
                "\"1.5\" becomes \"15.\": multiplied by 10, not 1000"},
        OddLine{"two digits behind the point", "101 1.25", "101 125.",
                "\"1.25\" becomes \"125.\": multiplied by 100, not 1000"},
        OddLine{"tab-separated fields give an empty line", "101\t1.500", "",
                "\"101\\t1.500\" is dropped (a tab does not separate fields)"},
        OddLine{"converted already", "101 1234567.", "101 1234567.",
                "\"1234567.\" has no digit behind its point: already converted?"},
        OddLine{"converted already, two values", "102 0125. 12250.", "102 0125 12.250.",
                "\"0125.\" has no digit behind its point: already converted?; \"12250.\" has no "
                "digit behind its point: already converted?"},
        OddLine{"several blanks", "A   1.5", "A   15.",
                "\"1.5\" becomes \"15.\": multiplied by 10, not 1000"},
        OddLine{"a short point takes the blank into the first field", "1.5 22 33", "15 2.2 33",
                "\"1.5\" becomes \"15 2.\": its point moved over \"5 2\", not over three digits"},
        OddLine{"a short point carries the first scan past its end", "1.5 2.000", "",
                "\"1.5\" is dropped (its point has 1 digit behind it, not 3); \"2.000\" is "
                "dropped (the point of \"1.5\" takes a blank in front of it)"},
        OddLine{"one field", "12.345", "", "\"12.345\" is dropped (a data line has two fields)"},
        OddLine{"one character", "X", "", "\"X\" is dropped (a data line has two fields)"},
        OddLine{"two characters", "AB", "B",
                "the \"A\" of \"AB\" is dropped (a data line has two fields)"},
        OddLine{"one field whose last byte stands in it before", "abcb", "b",
                "the \"abc\" of \"abcb\" is dropped (a data line has two fields)"},
        OddLine{"one number whose last digit stands first", "101", "1",
                "the \"10\" of \"101\" is dropped (a data line has two fields)"},
        OddLine{"one field whose last digit stands twice", "12a2", "2",
                "the \"12a\" of \"12a2\" is dropped (a data line has two fields)"},
        OddLine{"a blank in the last two positions", "A 1", "1", "\"A\" is dropped"},
        OddLine{"two points in a row", "1..23 45", "1.23. 45",
                "\"1..23\" has no digit behind its point"},
        OddLine{"a blank before END is data", " END 2.5", " END 25.",
                "\"2.5\" becomes \"25.\": multiplied by 10, not 1000"},
        OddLine{"NUL and Cyrillic bytes quoted", "\xA0\x00 1.0\x00"s, "\xA0\x00 10\x00."s,
                "\"1.0\\x00\" becomes \"10\\x00.\": its point moved over \"0\\x00\", not over "
                "three digits"},
        OddLine{"two fields", "1.234 5678.9012", "1234. 5678901.2", ""},
        OddLine{"more values behind", "7 1.000 2.000 x", "7 1000. 2000. x", ""},
        OddLine{"a line that begins with a blank", " 1.500", " 1500.", ""},
        OddLine{"an empty line", "", "", ""},
        OddLine{"the benchmark's lines", "7235.386 39.246", "7235386. 39246.", ""}));

std::string example(const std::string& name) {
  // Binary mode keeps the CR LF line ends as they stand on every platform; the rules depend on
  // them.
  std::ifstream file(std::string(EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(Findings, NoneInTheExamples) {
  EXPECT_EQ(checked_run<gpnconv::GpnConverter>(example("SURVEY.GPN")).findings,
            std::vector<Finding>{});
  EXPECT_EQ(checked_run<genconv::GenConverter>(example("STATIONS.GEN")).findings,
            std::vector<Finding>{});
}

// The README's loop over *.GPN used to convert the converted example again.
TEST(Findings, ConvertingAResultAgainFindsEveryDataLine) {
  // Only the line numbers are collected, in the order the findings are told; the wording for such
  // lines is covered by the tables above.
  std::vector<int32_t> lines;
  for (const Finding& found :
       checked_run<gpnconv::GpnConverter>(example("SURVEY-CONVERTED.GPN")).findings) {
    lines.push_back(found.line);
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 2, 3}));
  lines.clear();
  for (const Finding& found :
       checked_run<genconv::GenConverter>(example("STATIONS-CONVERTED.GEN")).findings) {
    lines.push_back(found.line);
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{2, 3, 6}));
}

// A line's points moved the way a faithful conversion moves them: behind the three characters
// that follow, from where the program moves points on; the blanks kept.
std::string moved_naively(findings::Program program, const std::string& line) {
  // genconv moves points from the first byte on. gpnconv leaves its first field as it is, so "
  // 1.5  2  3" keeps its point.
  std::size_t from = 0;
  if (program == findings::Program::gpnconv) {
    // The search starts behind the two leading blanks. Where no blank follows, or the line is
    // shorter than two bytes, find gives npos and no point is moved.
    const std::size_t blank = line.find(' ', 2);
    from = blank == std::string::npos ? line.size() : blank + 1;
  }
  std::string result = line;
  bool point_in_field = false;
  for (std::size_t at = from; at < result.size(); ++at) {
    if (result[at] == ' ') {
      // Only the first point of a field is moved, and only if three characters stand behind it;
      // the bound also keeps the insert below inside the string.
      point_in_field = false;
    } else if (result[at] == '.' && !point_in_field && at + 3 < result.size()) {
      point_in_field = true;
      // For "12.345" the point at index 2 is taken out, leaving "12345", and put back at index 5,
      // giving "12345.".
      result.erase(at, 1);
      result.insert(at + 3, 1, '.');
      // Lands on the moved point, and the loop then steps over it. Without the jump, a blank among
      // the three characters would clear the flag and the same point would be moved again.
      at += 3;
    }
  }
  return result;
}

// Seeded lines of blanks, points, digits and odd bytes, their results moved faithfully, some
// with a byte changed, put in or taken out: the quick look against the full analysis.
TEST(Findings, TheQuickLookAgreesWithTheFullAnalysisOnSeededLines) {
  // Blanks and points are repeated to make them more frequent: 3 and 2 of the 18 bytes. Fields and
  // points to move then turn up often in short lines.
  static constexpr std::string_view kBytes = "   ..0123456789-A\t";
  // A fixed seed, with the remainder taken instead of a library distribution: the standard fixes
  // the sequence of mt19937 but not that of the distributions, so the lines are the same with
  // every library.
  std::mt19937 random(20261220);
  const auto any_byte = [&] { return kBytes[random() % kBytes.size()]; };
  int faithful_at_a_glance = 0;
  int faithful_in_place = 0;
  for (const findings::Program program : {findings::Program::gpnconv, findings::Program::genconv}) {
    for (int round = 0; round < 20000; ++round) {
      // Half of the lines begin with the two blanks that a gpnconv data line needs, for both
      // programs.
      std::string line = random() % 2 == 0 ? "  " : "";
      for (std::size_t length = random() % 30; length > 0; --length) {
        line.push_back(any_byte());
      }
      std::string result = moved_naively(program, line);
      // About half of the results stay as moved, so that the quick looks have something to accept;
      // the others differ by one byte replaced, inserted or erased. An empty result has no
      // position to change.
      if (random() % 2 == 0 && !result.empty()) {
        const std::size_t at = random() % result.size();
        switch (random() % 3) {
          case 0:
            result[at] = any_byte();
            break;
          case 1:
            result.insert(at, 1, any_byte());
            break;
          default:
            result.erase(at, 1);
            break;
        }
      }
      expect_the_quick_look_agrees(program, line, result);
      // The local counters have the names of the functions, so the calls must stay qualified with
      // findings::.
      faithful_at_a_glance += findings::faithful_at_a_glance(program, line, result) ? 1 : 0;
      faithful_in_place += findings::faithful_in_place(program, line, result) ? 1 : 0;
    }
  }
  // Counted over 40000 lines, 20000 for each program. Without these bounds a quick look that
  // refused every line would pass, as only its "yes" is compared with the analysis.
  EXPECT_GT(faithful_at_a_glance, 1000);  // the lines do reach the quick look's own path
  EXPECT_GT(faithful_in_place, 1000);     // and the look in place's
}

// Every byte value behind a point, where a digit is due, the point moved over it as if it were
// one: only the digits make the line faithful.
TEST(Findings, TheQuickLooksTakeOnlyDigitsBehindAPoint) {
  // The counter is an int because a char could not reach 256, and the loop would not end.
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    // The odd byte takes each of the three places behind the point in turn, the other two staying
    // "0", so a look that tests just some of the places is caught.
    for (std::size_t at = 0; at < 3; ++at) {
      std::string behind = "000";
      behind[at] = byte;
      // One pair serves both programs: the first field has no point, and the fields are two blanks
      // apart. With "5" in the middle, "12.050" becomes "12050.".
      const std::string line = "  1001  12." + behind + "  7.500";
      const std::string result = "  1001  12" + behind + ".  7500.";
      for (const findings::Program program :
           {findings::Program::gpnconv, findings::Program::genconv}) {
        expect_the_quick_look_agrees(program, line, result);
      }
    }
  }
}

// One field scan as the programs' description gives it, by position from 1: the positions of
// the field text's characters in the order written, where the scan ended, and whether at a blank.
struct Scan {
  bool at_blank = false;
  // The position of the blank that ended the scan, or else one behind the last position looked at.
  // A point's jump can carry it further, even past the end of the line; a scan started from there
  // is empty.
  int end = 0;
  std::vector<int> field;
};

// Reads from start to last, both counted from 1 and included. With blank_ends a blank stops the
// scan, and with shifts a point is written behind the three characters that follow it. If start
// lies behind last, the field is empty and end is start.
Scan scan_field(const std::string& line, int start, int last, bool blank_ends, bool shifts) {
  Scan scan;
  int position = start;
  for (; position <= last; ++position) {
    const char c = line[static_cast<std::size_t>(position - 1)];
    if (blank_ends && c == ' ') {
      scan.at_blank = true;
      break;
    }
    if (shifts && c == '.') {
      // Limited by the length of the line, not by last: genconv's first scan stops looking two
      // characters early, yet its point may take those characters.
      const int taken_to = std::min(position + 3, static_cast<int>(line.size()));
      for (int taken = position + 1; taken <= taken_to; ++taken) {
        scan.field.push_back(taken);
      }
      scan.field.push_back(position);
      // Moves on by three even if fewer characters were left to take; the loop adds one more. The
      // characters taken are not looked at again, so a blank or a point among them has no effect.
      // In "12.345", scanned up to position 4, the point at 3 takes 4 to 6 and the scan ends at 7.
      position += 3;
    } else {
      scan.field.push_back(position);
    }
  }
  scan.end = position;
  return scan;
}

// What a program writes for a data line, and which of the line's bytes it writes; nothing for a
// gpnconv line whose first scan runs off (the message ends the run).
struct RuleWritten {
  std::string line;
  // One flag for each byte of the source line, by index from 0, while scans count from 1. The
  // blanks a program puts in itself set no flag.
  std::vector<bool> written;
};

// Puts the scans together as each program does. It is worked out apart from the findings code, so
// the two can be compared.
std::optional<RuleWritten> written_by_rule(findings::Program program, const std::string& line) {
  RuleWritten out{"", std::vector<bool>(line.size(), false)};
  const auto write = [&](const Scan& scan) {
    for (const int position : scan.field) {
      out.line.push_back(line[static_cast<std::size_t>(position - 1)]);
      out.written[static_cast<std::size_t>(position - 1)] = true;
    }
  };
  const int length = static_cast<int>(line.size());
  if (program == findings::Program::genconv) {
    // The last two positions are not searched for a blank. In "A 1" the scan ends without one, so
    // "A" is not written and only "1" remains.
    const Scan first = scan_field(line, 1, length - 2, true, true);
    if (first.at_blank) {
      write(first);
      out.line += " ";
    }
    // Starts one position behind the end of the first scan, whether a blank stood there or not.
    // Blanks do not end this scan, so all further values are written with it.
    write(scan_field(line, first.end + 1, length, false, true));
    return out;
  }
  // The first two bytes are not looked at: two blanks are written in their place, and "XY1" loses
  // its "XY".
  const Scan first = scan_field(line, 3, length, true, false);
  if (!first.at_blank) {
    return std::nullopt;
  }
  out.line += "  ";
  write(first);
  out.line += "  ";
  // Two positions are skipped, the blank and whatever stands behind it. With a single blank
  // between fields that is the first byte of the next one, such as the minus sign of "-0.500".
  const Scan second = scan_field(line, first.end + 2, length, true, true);
  // A second field that runs to the end of the line is not written: "  1  2" gives "  1  ". The
  // third scan then starts behind the end and adds nothing.
  if (second.at_blank) {
    write(second);
    out.line += "  ";
  }
  // Written whether or not a blank ended it. What stands behind that blank, such as a fourth
  // field, is lost.
  write(scan_field(line, second.end + 2, length, true, true));
  return out;
}

// For each run of bytes other than blanks that lost some, the words that name what it lost.
std::vector<std::string> dropped_as_named(const std::string& line, const RuleWritten& rule) {
  std::vector<std::string> named;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::string token;
    std::string dropped;
    for (; at < line.size() && line[at] != ' '; ++at) {
      token.push_back(line[at]);
      if (!rule.written[at]) {
        dropped.push_back(line[at]);
      }
    }
    // The dropped bytes keep their order, so the two strings are equal only if every byte of the
    // run was lost.
    if (dropped == token) {
      named.push_back(findings::quoted(token) + " is dropped");
    } else if (!dropped.empty()) {
      // Lost bytes are named as one string even where written bytes stood between them.
      named.push_back("the " + findings::quoted(dropped) + " of " + findings::quoted(token) +
                      " is dropped");
    }
  }
  return named;
}

std::size_t times_in(const std::string& text, const std::string& words) {
  std::size_t times = 0;
  for (std::size_t at = text.find(words); at != std::string::npos;
       at = text.find(words, at + words.size())) {
    ++times;
  }
  return times;
}

// Seeded lines of one to three fields of few bytes (so that bytes stand twice), a file of them
// for each program run through it: the findings name, field by field, exactly the bytes the rule
// did not write.
TEST(Findings, TheDroppedBytesNamedAreTheBytesTheRuleDropped) {
  // Few different bytes, so that a dropped byte often has a twin that was written, and a finding
  // that compared values instead of positions would name the wrong one. With no "E" among them, no
  // line can be taken for an end marker.
  static constexpr std::string_view kBytes = "01ab..\t";
  std::mt19937 random(20261221);
  for (const findings::Program program : {findings::Program::gpnconv, findings::Program::genconv}) {
    const bool gpnconv = program == findings::Program::gpnconv;
    std::vector<std::string> lines;
    std::vector<RuleWritten> written;
    // Counts the lines kept, not the lines drawn, as gpnconv lines that would stop the run are
    // drawn again.
    while (lines.size() < 2000) {
      // gpnconv's data lines begin with two blanks, genconv's with a field.
      std::string line(random() % 4 == 0 ? random() % 4 : gpnconv ? 2 : 0, ' ');
      for (std::size_t fields = 1 + random() % 3; fields > 0; --fields) {
        for (std::size_t length = 1 + random() % 5; length > 0; --length) {
          line.push_back(kBytes[random() % kBytes.size()]);
        }
        // One to three blanks between fields, so the right distance of two and both wrong ones
        // occur; behind the last field none or one, which decides whether a second field of
        // gpnconv is written.
        line.append(fields > 1 ? 1 + random() % 3 : random() % 2, ' ');
      }
      if (std::optional<RuleWritten> rule = written_by_rule(program, line)) {
        lines.push_back(line);
        written.push_back(*std::move(rule));
      }
    }
    // genconv's first line is a header.
    std::string source = gpnconv ? "" : "H\r\n";
    std::string expected = source;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      source += lines[at] + "\r\n";
      expected += written[at].line + "\r\n";
    }
    const std::string ends = gpnconv ? "END\r\n" : "END\r\nEND\r\n";
    const Checked checked = gpnconv ? checked_run<gpnconv::GpnConverter>(source + ends)
                                    : checked_run<genconv::GenConverter>(source + ends);
    // Has to hold before the names are compared: if the program wrote something else, the rule's
    // flags would say nothing about what it dropped.
    ASSERT_EQ(checked.result, expected + ends);
    std::vector<std::string> found(lines.size());
    for (const Finding& finding : checked.findings) {
      found.at(static_cast<std::size_t>(finding.line - (gpnconv ? 1 : 2))) = finding.text;
    }
    int lines_with_drops = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      const std::vector<std::string> named = dropped_as_named(lines[at], written[at]);
      lines_with_drops += named.empty() ? 0 : 1;
      const std::string context = findings::quoted(lines[at]) + " -> " +
                                  findings::quoted(written[at].line) + ": " + found[at];
      std::size_t from = 0;
      for (const std::string& words : named) {
        // Each search starts where the last match began, so the names must come in the order of
        // the fields.
        from = found[at].find(words, from);
        ASSERT_NE(from, std::string::npos) << context << "\nnot named: " << words;
      }
      // Shows that nothing beyond the rule's drops is named, and that two drops with the same
      // words are both told, which the search above cannot tell apart.
      EXPECT_EQ(times_in(found[at], " is dropped"), named.size()) << context;
    }
    // Counted for each program on its own, out of its 2000 lines.
    EXPECT_GT(lines_with_drops, 500);  // the lines do reach the dropping rules
  }
}

TEST(Findings, QuoteBytesThatAreNotPlainText) {
  // The raw string shows the output as it is: a quote or backslash gets a backslash, a tab becomes
  // \t, and other bytes outside plain text, 7F included, become \x and two capital hex digits.
  EXPECT_EQ(findings::quoted("a\"b\\c\td\x01\xA0\x7F"), R"("a\"b\\c\td\x01\xA0\x7F")");
}

}  // namespace
}  // namespace findings_test
