// What the programs tell of the rules' effect on odd lines, as a script sees it: warnings beside a
// conversion, -q, and --check over a folder of sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace command_line_test {
namespace {

using fakes::Ended;
using fakes::run_without_terminal;
using fakes::TempDirectory;
using faults::kGenconv;
using faults::kGpnconv;

// Called once the temporary directory is in place, so EXAMPLES_DIR has to resolve from there too.
// It is a string literal: a test further down joins a file name straight onto it.
std::string example(const std::string& name) {
  return TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

// Every file under the working directory with its bytes.
std::vector<std::pair<std::string, std::string>> tree() {
  std::vector<std::pair<std::string, std::string>> files;
  // Only regular files are gathered, at any depth. A folder shows up through the files in it, so
  // an empty one that a run made would go unnoticed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    if (entry.is_regular_file()) {
      files.emplace_back(entry.path().string(), TempDirectory::contents_of(entry.path()));
    }
  }
  // The directory iterator promises no order, so two walks over the same files could otherwise
  // compare unequal.
  std::sort(files.begin(), files.end());
  return files;
}

const std::string kOdd =
    "  1001  12.345  100.000\r\n"
    "  1003  1.5  2.250\r\n"
    "  1001  1.000  2.5\r\n"
    "  1002 -0.500 -3.250\r\n"
    "END\r\n";

TEST(Check, ListsEveryFindingOfAFolderAndWritesNothing) {
  TempDirectory directory;
  TempDirectory::write_file("GOOD.GPN", example("SURVEY.GPN"));
  TempDirectory::write_file("ODD.GPN", kOdd);
  // With no CR in the file no line ever ends, so its findings carry no line number.
  TempDirectory::write_file("LF.GPN", "  1001  12.345  100.000\n  1002  0.500  -3.250\nEND\n");
  TempDirectory::write_file("SURVEY-CONVERTED.GPN", example("SURVEY-CONVERTED.GPN"));
  TempDirectory::write_file("NOBLANK.GPN", "  1001  1.000  2.000\r\n  1001\t1.000\r\nEND\r\n");
  std::filesystem::create_directory("converted");
  // Gives the check an earlier result to leave alone; its bytes are part of the snapshot taken
  // next.
  TempDirectory::write_file("converted/GOOD.GPN", "an earlier result");
  const auto before = tree();

  // The findings come back in the order of these arguments, not sorted by name, and a file without
  // findings, such as GOOD.GPN, is passed over in silence.
  const Ended ended = run_without_terminal({kGpnconv, "--check", "GOOD.GPN", "LF.GPN", "ODD.GPN",
                                            "SURVEY-CONVERTED.GPN", "NOBLANK.GPN"});
  // Status 1 means that at least one file has findings; the runs without any, below, end with 0.
  EXPECT_EQ(ended.status, 1);
  // A check tells its findings on standard output, while the warnings of a conversion go to
  // standard error.
  EXPECT_EQ(ended.error_output, "");
  // The last line counts files, not findings: LF.GPN has two messages and ODD.GPN three lines, yet
  // each adds one to the 4.
  EXPECT_EQ(ended.output,
            "LF.GPN: lines end in LF alone, which ends no line here: the lines run together, cut "
            "into pieces of 255 bytes; give the file DOS line ends first: sed -i 's/\\r*$/\\r/' "
            "LF.GPN\n"
            "LF.GPN: the run stops at the end of the file: error 62: the source ends before the "
            "end marker that ends the run: its lines end in LF alone, which ends no line here\n"
            "ODD.GPN:2: \"1.5\" is dropped (its point has 1 digit behind it, not 3); \"2.250\" is "
            "dropped (the point of \"1.5\" takes the blanks in front of it)\n"
            "ODD.GPN:3: \"2.5\" becomes \"25.\": multiplied by 10, not 1000\n"
            "ODD.GPN:4: the \"-\" of \"-0.500\" is dropped (fields must be two blanks apart); the "
            "\"-\" of \"-3.250\" is dropped (fields must be two blanks apart)\n"
            "SURVEY-CONVERTED.GPN:1: \"12345.\" is dropped (no digit behind its point: already "
            "converted?); \"100000.\" is dropped (no digit behind its point: already converted?)\n"
            "SURVEY-CONVERTED.GPN:2: \"0500.\" is dropped (no digit behind its point: already "
            "converted?); \"-3250.\" is dropped (no digit behind its point: already converted?)\n"
            "SURVEY-CONVERTED.GPN:3: \"1234567.8\" is dropped (its point has 1 digit behind it, "
            "not 3); \"7\" is dropped (the point of \"1234567.8\" takes the blanks in front of "
            "it)\n"
            "NOBLANK.GPN:2: the run stops here: check the source file: a data line has no blank "
            "from its third character on\n"
            "4 of 5 files have findings\n");
  EXPECT_EQ(tree(), before) << "a check writes nothing";

  const Ended good = run_without_terminal({kGpnconv, "--check", "GOOD.GPN"});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.output, "0 of 1 file has findings\n");
  const Ended gen = run_without_terminal({kGenconv, "--check", EXAMPLES_DIR "/STATIONS.GEN"});
  EXPECT_EQ(gen.status, 0);
  EXPECT_EQ(gen.output, "0 of 1 file has findings\n");
}

TEST(Check, ASourceThatCannotBeOpenedIsWhereTheRunStopsWithTheCause) {
  TempDirectory directory;
  TempDirectory::write_file("GOOD.GPN", example("SURVEY.GPN"));
  std::filesystem::create_directory("FOLDER.GPN");
  // One source that fails to open does not end the check: those behind it are still tried, and
  // GOOD.GPN counts among the 4. The empty argument is shown as '' so that its line still names
  // something.
  const Ended ended =
      run_without_terminal({kGpnconv, "--check", "nosuch.gpn", "FOLDER.GPN", "", "GOOD.GPN"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.output,
            "nosuch.gpn: the run stops before the first line: error 53: the source file does "
            "not exist\n"
            "FOLDER.GPN: the run stops before the first line: error 75: access denied: it is a "
            "directory\n"
            "'': the run stops before the first line: error 64: an empty file name\n"
            "3 of 4 files have findings\n");
}

TEST(Check, WithoutASourceIsAWrongCommandLine) {
  const Ended ended = run_without_terminal({kGpnconv, "--check"});
  // Status 2 sets a wrong command line apart from a check that found something, which ends with 1.
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.output, "");
  EXPECT_EQ(ended.error_output,
            "gpnconv: --check needs the name of a source\n"
            "Try 'gpnconv --help' for more information.\n");
}

// A check takes the result's requests in blocks, as a conversion writes them: a line with
// findings in any block, the last among them, is told, in order, and told once.
TEST(Check, TellsEveryLineOfALargeSourceWhateverBlockItsResultFallsIn) {
  TempDirectory directory;
  std::string source;
  std::string expected;
  for (int line = 1; line <= 20'000; ++line) {
    if (line % 997 == 0 || line == 19'999) {
      source += "  1001  1.000  2.5\r\n";
      expected += "BIG.GPN:" + std::to_string(line) +
                  ": \"2.5\" becomes \"25.\": multiplied by 10, not 1000\n";
    } else {
      source += "  " + std::to_string(line) + "  1.500  2.250\r\n";
    }
  }
  TempDirectory::write_file("BIG.GPN", source + "END\r\n");
  const Ended ended = run_without_terminal({kGpnconv, "--check", "BIG.GPN"});
  // Comparing the whole output catches a line that is missing, told twice or out of order.
  EXPECT_EQ(ended.output, expected + "1 of 1 file has findings\n");
  EXPECT_EQ(ended.status, 1);
}

// The generated sources of the benchmarks are faithful listings: not one finding.
TEST(Check, FindsNothingInTheBenchmarksSources) {
  TempDirectory directory;
  const Ended made = run_without_terminal({MAKE_SOURCES, "7", "3000", ".", "100"});
  // Stops the test here, because without the generated files both checks below would fail for a
  // reason that has nothing to do with findings.
  ASSERT_EQ(made.status, 0) << made.error_output;
  const Ended gpn = run_without_terminal({kGpnconv, "--check", "BENCH.GPN"});
  EXPECT_EQ(gpn.output, "0 of 1 file has findings\n");
  EXPECT_EQ(gpn.status, 0);
  const Ended gen = run_without_terminal({kGenconv, "--check", "BENCH.GEN"});
  EXPECT_EQ(gen.output, "0 of 1 file has findings\n");
  EXPECT_EQ(gen.status, 0);
}

TEST(Warnings, TellTheFirstTenLinesOfAConversionAndHowManyMore) {
  TempDirectory directory;
  std::string source;
  // Three more than the ten lines a conversion tells one by one, so the closing line has to say 3.
  for (int i = 0; i < 13; ++i) {
    source += "  1001  1.000  2.5\r\n";
  }
  TempDirectory::write_file("src", source + "END\r\n");
  const Ended warned = run_without_terminal({kGpnconv, "src", "out"});
  EXPECT_EQ(warned.status, 0) << "findings do not change the status";
  std::string expected;
  for (int line = 1; line <= 10; ++line) {
    expected += "gpnconv: src:" + std::to_string(line) +
                ": \"2.5\" becomes \"25.\": multiplied by 10, not 1000\n";
  }
  expected += "gpnconv: src: 3 more lines with findings; 'gpnconv --check' lists them all\n";
  EXPECT_EQ(warned.error_output, expected);
  // Kept before the quiet run, which writes to the same name.
  const std::string result = TempDirectory::contents_of("out");

  const Ended quiet = run_without_terminal({kGpnconv, "-q", "src", "out"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.error_output, "");
  EXPECT_EQ(TempDirectory::contents_of("out"), result) << "the result is the same either way";
  // The first line is exactly 20 bytes with its line end. 1.000 becomes 1000., while 2.5 becomes
  // only 25., as the warning says.
  EXPECT_EQ(result.substr(0, 20), "  1001  1000.  25.\r\n");
}

TEST(Warnings, ComeBeforeTheFailureLineThatNamesTheirCause) {
  TempDirectory directory;
  TempDirectory::write_file("lf.gen", "STATION 1\n101 1.5\nEND\nEND\n");
  const Ended ended = run_without_terminal({kGenconv, "lf.gen", "out"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.error_output,
            "genconv: lf.gen: lines end in LF alone, which ends no line here: the lines run "
            "together, cut into pieces of 255 bytes; give the file DOS line ends first: sed -i "
            "'s/\\r*$/\\r/' lf.gen\n"
            "genconv: lf.gen:1: error 62: the source ends before the end marker that ends the "
            "run: its lines end in LF alone, which ends no line here (the report shows 1 62)\n");
  // Quiet drops the warning only; the failure line stays the same to the byte.
  const Ended quiet = run_without_terminal({kGenconv, "--quiet", "lf.gen", "out"});
  EXPECT_EQ(quiet.error_output,
            "genconv: lf.gen:1: error 62: the source ends before the end marker that ends the "
            "run: its lines end in LF alone, which ends no line here (the report shows 1 62)\n");
}

// What stands behind the blocks the run read is read for the warning only where it belongs to
// the run: a file named, gathered or not, but not standard input, which whoever reads next owns.
TEST(Warnings, TellALineLeftBehindTheEndMarkerOfAFileNamed) {
  TempDirectory directory;
  std::string blank_lines;
  for (int i = 0; i < 100; ++i) {
    blank_lines += "  \r\n";
  }
  TempDirectory::write_file("src",
                            "  1  1.500  2.250\r\nEND\r\n" + blank_lines + "  2  3.000  4.000\r\n");
  const std::string told =
      "gpnconv: src:103: this line and every line behind it are not converted: the end marker of "
      "line 2 ends the run\n";
  for (const char* writes : {"--quiet", "-u"}) {
    const Ended ended = run_without_terminal({kGpnconv, writes, "src", "out"});
    EXPECT_EQ(ended.status, 0) << writes;
    // The std::string makes this a comparison of characters; two char pointers would compare
    // addresses.
    EXPECT_EQ(ended.error_output, writes == std::string("-u") ? told : "") << writes;
    EXPECT_EQ(TempDirectory::contents_of("out"), "  1  1500.  2250.\r\nEND\r\n");
  }
  EXPECT_EQ(run_without_terminal({kGpnconv, "src", "out"}).error_output, told);
  // The same bytes through standard input: the conversion succeeds just the same, but no warning
  // may follow.
  const Ended piped =
      run_without_terminal({kGpnconv, "-", "out"}, fakes::Start().input_from("src"));
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.error_output, "");
}

// The command a finding gives for mending the file works when pasted into a shell, whatever
// the file's name, and names the file found when the name given differs from it in case.
TEST(Check, TheCommandItGivesMendsTheFile) {
  // Two faults that a command can mend: lines ending in LF alone, and a UTF-8 byte order mark in
  // front of the first line, which has to go while the DOS line ends stay.
  struct {
    std::string source;
    std::string mended;
  } const files[] = {
      {"  1001  12.345  100.000\n  1002  0.500  -3.250\nEND\n",
       "  1001  12.345  100.000\r\n  1002  0.500  -3.250\r\nEND\r\n"},
      {"\xEF\xBB\xBF  1001  12.345  100.000\r\nEND\r\n", "  1001  12.345  100.000\r\nEND\r\n"},
  };
  // The blank and the apostrophe need quoting in a shell, and the leading dash must not be taken
  // for an option by sed. In the last pair the name given differs from the file's in case.
  struct {
    std::string name;
    std::string given;
  } const names[] = {{"lf.gpn", "lf.gpn"},
                     {"my survey.gpn", "my survey.gpn"},
                     {"it's.gpn", "it's.gpn"},
                     {"-x.gpn", "-x.gpn"},
                     {"lf.gpn", "LF.GPN"}};
  for (const auto& [name, given] : names) {
    for (const auto& file : files) {
      TempDirectory directory;
      TempDirectory::write_file(name, file.source);
      // The -- lets -x.gpn pass as a file name instead of an option.
      const Ended found = run_without_terminal({kGpnconv, "--check", "--", given});
      const std::size_t command = found.output.find("sed -i ");
      ASSERT_NE(command, std::string::npos) << name << ": " << found.output;
      // The command runs from sed to the end of its output line, so nothing may follow it there.
      const std::string line =
          found.output.substr(command, found.output.find('\n', command) - command);
      const Ended mended = run_without_terminal({"/bin/sh", "-c", line});
      EXPECT_EQ(mended.status, 0) << line << ": " << mended.error_output;
      // Read by the file's own name: for LF.GPN the command has to reach lf.gpn.
      EXPECT_EQ(TempDirectory::contents_of(name), file.mended) << line;
      // Checking again shows that the mended file has no finding left, not just that the bytes
      // changed.
      EXPECT_EQ(run_without_terminal({kGpnconv, "--check", "--", given}).status, 0) << line;
    }
  }
}

// A name that a line cannot show gets no command: one with "?" for its odd bytes would mend
// another file, and its bytes would reach the terminal. Pasted, the line changes nothing.
TEST(Check, GivesNoCommandForANameItCannotShow) {
  const std::string lf_line_ends = "  1001  12.345  100.000\n  1002  0.500  -3.250\nEND\n";
  // In turn a plain control byte, a terminal escape sequence, a byte that is not UTF-8, and a line
  // break.
  for (const std::string name : {"lf\x01.gpn", "lf\x1b[2J.gpn", "lf\xff.gpn", "lf\n.gpn"}) {
    TempDirectory directory;
    // Beside it what a "?" in the word would name, quoted or as a pattern.
    const std::vector<std::string> files = {name, "lf?.gpn", "lfX.gpn", "lf?[2J.gpn"};
    for (const std::string& file : files) {
      TempDirectory::write_file(file, lf_line_ends);
    }
    const Ended found = run_without_terminal({kGpnconv, "--check", "--", name});
    const std::size_t command = found.output.find("sed -i ");
    ASSERT_NE(command, std::string::npos) << found.output;
    const std::string line =
        found.output.substr(command, found.output.find('\n', command) - command);
    EXPECT_TRUE(
        line.ends_with(" FILE (no command names it here: its name holds control "
                       "characters or bytes that are not UTF-8)"))
        << line;
    EXPECT_EQ(std::count_if(found.output.begin(), found.output.end(),
                            [](char c) {
                              // Where char is signed, 0xFF would be negative and count as a
                              // control byte without this cast.
                              const auto byte = static_cast<unsigned char>(c);
                              return c != '\n' && (byte < 0x20 || byte == 0x7F);
                            }),
              0)
        << "no control byte reaches the terminal";
    // The status is not looked at, since the parenthesis behind FILE is a syntax error to the
    // shell. What counts is that the files keep their bytes.
    run_without_terminal({"/bin/sh", "-c", line});
    for (const std::string& file : files) {
      EXPECT_EQ(TempDirectory::contents_of(file), lf_line_ends) << line << " changed " << file;
    }
  }
}

}  // namespace
}  // namespace command_line_test
