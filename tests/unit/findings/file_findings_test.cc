// Findings of whole files, from real runs: line ends of LF alone, a byte-order mark, what ends a
// source before its end marker, and which lines are judged at all.

#include "findings/file_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/unit/findings/checked_run.h"

namespace findings_test {
namespace {

using findings::Finding;
using Ending = services::RunOutcome::Ending;

const std::string kLfFinding =
    "lines end in LF alone, which ends no line here: the lines run together, cut into pieces of "
    "255 bytes; give the file DOS line ends first: sed -i 's/\\r*$/\\r/' source";
const std::string kLfCause = "its lines end in LF alone, which ends no line here";

TEST(FileFindings, LfLineEndsAreOneFindingAndTheCauseOfTheFailure) {
  std::string lines;
  for (int i = 0; i < 40; ++i) {
    lines += "  1001  12.345  100.000\n";
  }
  const Checked gpn = checked_run<gpnconv::GpnConverter>(lines + "END\n");
  EXPECT_EQ(gpn.findings, (std::vector<Finding>{{0, kLfFinding}}));
  EXPECT_EQ(gpn.cause, kLfCause);
  EXPECT_EQ(gpn.outcome.error_code, 62);
  const Checked gen = checked_run<genconv::GenConverter>("STATION 1\n101 1234.567\nEND\nEND\n");
  EXPECT_EQ(gen.findings, (std::vector<Finding>{{0, kLfFinding}}));
  EXPECT_EQ(gen.cause, kLfCause);
}

TEST(FileFindings, AByteOrderMarkIsFoundOnceAndLineOneWithIt) {
  const Checked checked =
      checked_run<gpnconv::GpnConverter>("\xEF\xBB\xBF  1001  12.345  100.000\r\nEND\r\n");
  ASSERT_EQ(checked.findings.size(), 2u);
  EXPECT_EQ(checked.findings[0],
            (Finding{0,
                     "the file begins with a UTF-8 byte-order mark, which shifts the fields of "
                     "line 1; remove it with: sed -i '1s/^\\xEF\\xBB\\xBF//' source"}));
  EXPECT_EQ(checked.findings[1],
            (Finding{1,
                     "the \"\\xEF\\xBB\" of \"\\xEF\\xBB\\xBF\" is dropped (a data line begins "
                     "with two blanks); a fourth field \"100.000\" is dropped"}));
  EXPECT_EQ(checked.cause, "");
}

TEST(FileFindings, TellWhatEndedTheSourceBeforeItsEndMarker) {
  const struct {
    const char* what;
    bool gpnconv;
    std::string source;
    std::string cause;
  } cases[] = {
      {"gpnconv: a 1Ah byte", true,
       "  1  2  3\r\n\x1A"
       "END\r\n",
       "a 1Ah byte ends it after line 1"},
      {"gpnconv: a 1Ah byte first", true,
       "\x1A"
       "END\r\n",
       "a 1Ah byte ends it before its first line"},
      {"gpnconv: no end marker, as the failure line says", true, "  1  2  3\r\n", ""},
      {"gpnconv: an empty source", true, "", ""},
      {"genconv: no second END", false, "H\r\n1 2.500\r\nEND\r\n",
       "its last \"END\" is not followed by the second \"END\" that ends the file"},
      {"genconv: a section not closed", false, "H\r\n1 2.500\r\n",
       "its last section is not closed by \"END\""},
      {"genconv: a 1Ah byte", false,
       "H\r\nEND\r\n\x1A"
       "END\r\n",
       "a 1Ah byte ends it after line 2"},
      {"genconv: the end", false, "H\r\nEND\r\nEND\r\n", ""},
  };
  for (const auto& c : cases) {
    const Checked checked = c.gpnconv ? checked_run<gpnconv::GpnConverter>(c.source)
                                      : checked_run<genconv::GenConverter>(c.source);
    EXPECT_EQ(checked.cause, c.cause) << c.what;
    EXPECT_EQ(checked.findings, std::vector<Finding>{}) << c.what;
  }
}

TEST(FileFindings, JudgeDataLinesOnlyNotHeadersNorEndMarkers) {
  const Checked gen = checked_run<genconv::GenConverter>(
      "STATION 1.5\r\n101 1.500\r\nEND 2.5\r\nSTATION 2.5\r\n201 2.5\r\nEND\r\nEND 7.5\r\n");
  EXPECT_EQ(gen.findings,
            (std::vector<Finding>{{5, "\"2.5\" becomes \"25.\": multiplied by 10, not 1000"}}));
  // A first line that begins with END is a header.
  EXPECT_EQ(checked_run<genconv::GenConverter>("END 2.5\r\nEND\r\nEND\r\n").findings,
            std::vector<Finding>{});
  EXPECT_EQ(checked_run<gpnconv::GpnConverter>("END 2.5\r\n").findings, std::vector<Finding>{});
}

TEST(FileFindings, TheLineTheMessageStopsAtIsNoFindingOfItsOwn) {
  const Checked checked = checked_run<gpnconv::GpnConverter>(
      "  1  1.000  2.5\r\n  NOBLANK\r\n  1  2.5  3.000\r\nEND\r\n");
  EXPECT_EQ(checked.findings,
            (std::vector<Finding>{{1, "\"2.5\" becomes \"25.\": multiplied by 10, not 1000"}}));
  EXPECT_EQ(checked.outcome.ending, Ending::message);
  EXPECT_EQ(command_line::source_lines_read(checked.outcome), 2);
}

// An LF alone in a file of CR LF lines joins two lines: told at the line it stands in, and as
// the cause of a failure where it hides the end marker. A file of LF alone is one finding.
TEST(FileFindings, AnLfAloneInAFileOfCrLfLinesIsToldWhereItStands) {
  std::string source;
  for (int i = 1; i <= 1000; ++i) {
    source += "  " + std::to_string(i) + "  1.500  2.250" + (i == 500 ? "\n" : "\r\n");
  }
  const Checked joined = checked_run<gpnconv::GpnConverter>(source + "END\r\n");
  EXPECT_EQ(joined.findings,
            (std::vector<Finding>{
                {500,
                 "an LF alone behind \"  500  1.500  2.250\" ends no line here, so \"  501  1.500  "
                 "2.250\" is part of this line; give the file DOS line ends: sed -i "
                 "'s/\\r*$/\\r/' source"}}));
  EXPECT_EQ(joined.outcome.ending, Ending::normal);
  EXPECT_EQ(joined.cause, "");

  const Checked hidden = checked_run<genconv::GenConverter>(
      "STATION 1\r\n101  1.500\r\nEND\r\nSTATION 2\r\n201  2.500\nEND\r\nEND\r\n");
  ASSERT_EQ(hidden.findings.size(), 1u);
  EXPECT_EQ(hidden.findings[0].line, 5);
  EXPECT_EQ(hidden.outcome.error_code, 62);
  EXPECT_EQ(hidden.cause,
            "its \"END\" stands behind an LF alone in line 5, which ends no line here");
}

// "end" typed for "END" is a data line to the rules: said where the line is judged, and as the
// cause where the run stops at it.
TEST(FileFindings, AnEndInSmallLettersIsSaidToBeNoEndMarker) {
  const std::string no_marker =
      "\"end\" is no end marker, which begins with \"END\" in capital letters";
  const Checked gen = checked_run<genconv::GenConverter>(
      "STATION 1\r\n101  1.500\r\nend\r\nSTATION 2\r\n201  2.500\r\nEND\r\nEND\r\n");
  ASSERT_FALSE(gen.findings.empty());
  EXPECT_EQ(
      gen.findings[0],
      (Finding{3, "the \"en\" of \"end\" is dropped (a data line has two fields); " + no_marker}));
  const Checked gpn = checked_run<gpnconv::GpnConverter>("  1  1.500  2.250\r\nend\r\n");
  EXPECT_EQ(gpn.outcome.ending, Ending::message);
  EXPECT_EQ(gpn.cause, no_marker);
  const Checked capitals = checked_run<gpnconv::GpnConverter>("  1  1.500  2.250\r\nEND\r\n");
  EXPECT_EQ(capitals.findings, (std::vector<Finding>{}));
  EXPECT_EQ(capitals.cause, "");
}

TEST(FileFindings, AByteOrderMarkOfGenconvsHeaderIsNoFinding) {
  const Checked checked =
      checked_run<genconv::GenConverter>("\xEF\xBB\xBFSTATION 1\r\n101  1.500\r\nEND\r\nEND\r\n");
  EXPECT_EQ(checked.findings, (std::vector<Finding>{}));
  EXPECT_EQ(checked.result, "\xEF\xBB\xBFSTATION 1\r\n101  1500.\r\nEND\r\nEND\r\n");
}

// A CR can stand in a line behind an LF; then a value written may be a CR LF that ends no line,
// and the lines behind are not judged rather than judged against the wrong result lines.
TEST(FileFindings, NoPairsBehindALineThatHoldsACr) {
  const Checked checked = checked_run<gpnconv::GpnConverter>(
      "  1 \n\r\n  5  6\r\n  1  2.5  3.5\r\n  1  1.000  2.5\r\nEND\r\n");
  EXPECT_EQ(checked.findings, (std::vector<Finding>{{0, kLfFinding}}));
}

// The run never reads behind the end marker that ends it: a line there that holds more than
// blanks is told, as far behind as it stands, by a conversion and by a check alike.
TEST(FileFindings, TellTheFirstLineLeftBehindTheEndMarkerThatEndsTheRun) {
  const std::string gpn_data = "  1  1.500  2.250\r\n";
  std::string far_behind = gpn_data + "END\r\n";
  for (int i = 0; i < 50'000; ++i) {
    far_behind += "  \r\n";  // past the block read ahead and many blocks read behind
  }
  far_behind += "  2  3.000  4.000\r\n";
  const std::string gpn_told =
      "this line and every line behind it are not converted: the end marker of line 2 ends the "
      "run";
  const struct {
    const char* what;
    bool gpnconv;
    std::string source;
    std::vector<Finding> expected;
  } cases[] = {
      {"a data line", true, gpn_data + "END\r\n  2  3.000  4.000\r\n", {{3, gpn_told}}},
      {"behind empty and blank lines",
       true,
       gpn_data + "END\r\n\r\n   \r\n  2  3.000\r\n",
       {{5, gpn_told}}},
      {"without a line end", true, gpn_data + "END\r\nEND", {{3, gpn_told}}},
      {"far behind", true, far_behind, {{50'003, gpn_told}}},
      {"only blanks", true, gpn_data + "END\r\n\r\n  \r\n", {}},
      {"behind a 1Ah byte", true, gpn_data + "END\r\n\x1A  2  3.000  4.000\r\n", {}},
      {"a run that stops at the message first", true, "  1\r\nEND\r\n  2  3.000  4.000\r\n", {}},
      {"genconv: a section",
       false,
       "STATION 1\r\n101  1.500\r\nEND\r\nEND\r\nSTATION 3\r\n301  9.000\r\n",
       {{5,
         "this line and every line behind it are not converted: the two end markers in a row of "
         "lines 3 and 4 end the run"}}},
      {"genconv: behind the second section",
       false,
       "STATION 1\r\n101  1.500\r\nEND\r\nSTATION 2\r\nEND\r\nEND\r\n\r\n301  9.000\r\n",
       {{8,
         "this line and every line behind it are not converted: the two end markers in a row of "
         "lines 5 and 6 end the run"}}},
      {"genconv: one end marker is no end",
       false,
       "STATION 1\r\n101  1.500\r\nEND\r\nSTATION 2\r\n201  2.500\r\nEND\r\nEND\r\n",
       {}},
  };
  for (const auto& c : cases) {
    for (const bool write_nothing : {false, true}) {
      const Checked checked = c.gpnconv
                                  ? checked_run<gpnconv::GpnConverter>(c.source, write_nothing)
                                  : checked_run<genconv::GenConverter>(c.source, write_nothing);
      EXPECT_EQ(checked.findings, c.expected) << c.what << (write_nothing ? ", checked" : "");
    }
  }
}

TEST(FileFindings, ACheckWritesNothingAndFindsWhatTheConversionFinds) {
  const std::string source = "  1  1.000  2.5\r\n  1002 -0.500 -3.250\r\nEND\r\n";
  const Checked converted = checked_run<gpnconv::GpnConverter>(source);
  const Checked checked = checked_run<gpnconv::GpnConverter>(source, true);
  EXPECT_EQ(checked.findings, converted.findings);
  EXPECT_EQ(checked.findings.size(), 2u);
  EXPECT_EQ(checked.outcome, converted.outcome);
  EXPECT_EQ(checked.result, "");
  EXPECT_NE(converted.result, "");
}

// The result's bytes come a request at a time (-u, a check) or a block at a time, wherever a
// block ends: the same findings either way, a CR LF split between two pieces included.
TEST(FileFindings, TheResultInPiecesOfAnySizeGivesTheSameFindings) {
  for (const std::string& source : {
           std::string("  1  1.000  2.5\r\n  1002 -0.500 -3.250\r\n  7  12.345  1.5\r\nEND\r\n"),
           std::string("  1 \n\r\n  5  6\r\n  1  2.5  3.5\r\n  1  1.000  2.5\r\nEND\r\n"),
           std::string("  1  1.000  2.5\n  2  3.5  4.000\nEND\n"),
       }) {
    const Checked run = checked_run<gpnconv::GpnConverter>(source);
    ASSERT_FALSE(run.result.empty());
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{5}, run.result.size()}) {
      std::vector<Finding> found;
      findings::FileFindings file(findings::Program::gpnconv, "source",
                                  [&](const Finding& finding) { found.push_back(finding); });
      file.read(source);
      file.read_to_the_end();
      for (std::size_t at = 0; at < run.result.size(); at += piece) {
        file.written(std::string_view(run.result).substr(at, piece));
      }
      file.finish(command_line::source_lines_read(run.outcome),
                  command_line::read_past_the_end(run.outcome));
      EXPECT_EQ(found, run.findings) << "pieces of " << piece << " of " << source;
    }
  }
}

// A source read in many blocks and never to its end (blank lines stand behind its end marker):
// every line the run read is paired and judged all the same.
TEST(FileFindings, ASourceNotReadToItsEndIsJudgedWhole) {
  std::string source = "  1  1.000  2.5\r\n";
  for (int i = 0; i < 20; ++i) {
    source += "  2  1.000  2.000\r\n";
  }
  source += "  3  1.000  2.25\r\nEND\r\n" + std::string(600, ' ') + "\r\n";
  const Checked checked = checked_run<gpnconv::GpnConverter>(source);
  EXPECT_EQ(checked.findings,
            (std::vector<Finding>{{1, "\"2.5\" becomes \"25.\": multiplied by 10, not 1000"},
                                  {22, "\"2.25\" becomes \"225.\": multiplied by 100, not 1000"}}));
}

// A line whose LF came with bytes cut before the rest of it: the LF is found all the same.
TEST(FileFindings, AnLfInALineCutInTwoPiecesIsFound) {
  std::vector<Finding> found;
  findings::FileFindings file(findings::Program::gpnconv, "source",
                              [&](const Finding& finding) { found.push_back(finding); });
  file.read("  1  1.000\n");
  file.wants_the_rest();  // the bytes read so far are cut: the line goes on
  file.read("  2.000\r\nEND\r\n");
  file.written("  1  1000.\n  2000.\r\nEND\r\n");
  file.finish(2, false);
  EXPECT_EQ(found, (std::vector<Finding>{{0, kLfFinding}}));
}

// The bytes read are kept only while they hold a line that waits for its result: a few blocks,
// however far the source is read. Behind the end marker that ends the run, where the rest is
// read only to look for a line left behind, with the lines in front of it never paired; and in
// a long run whose result follows its source a block behind.
TEST(FileFindings, TheBytesReadAreKeptAFewBlocksAtMost) {
  constexpr std::size_t kBound = 4 * 64 * 1024;
  std::string blanks;
  while (blanks.size() < 4096) {
    blanks += "  \r\n";
  }
  std::vector<Finding> found;
  findings::FileFindings behind_the_end(findings::Program::gpnconv, "source",
                                        [&](const Finding& finding) { found.push_back(finding); });
  behind_the_end.read("  1  1.000  2.000\r\nEND\r\n");
  std::size_t most = 0;
  for (int block = 0; block < 2000 && behind_the_end.wants_the_rest(); ++block) {
    behind_the_end.read(blanks);  // 8 MB in all
    most = std::max(most, behind_the_end.bytes_kept());
  }
  EXPECT_TRUE(behind_the_end.wants_the_rest());
  EXPECT_LE(most, kBound) << "behind the end marker";

  std::string lines;
  std::string results;
  for (int i = 0; i < 1000; ++i) {
    lines += "  1  1.000  2.000\r\n";
    results += "  1  1000.  2000.\r\n";
  }
  findings::FileFindings long_run(findings::Program::gpnconv, "source",
                                  [&](const Finding& finding) { found.push_back(finding); });
  most = 0;
  long_run.read(lines);
  for (int block = 0; block < 500; ++block) {  // 9.5 MB in all
    long_run.read(lines);
    long_run.written(results);
    most = std::max(most, long_run.bytes_kept());
  }
  EXPECT_LE(most, kBound) << "a long run";
  EXPECT_EQ(found, std::vector<Finding>{});
}

}  // namespace
}  // namespace findings_test
