// The real programs on a disk that is full at every size from 0 bytes to the whole result: each
// run reports 61 on the line that was writing, keeps exactly the bytes that fitted and leaves
// the source as it was; from the command line, gathered or a request at a time, the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/program_rig.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

/// A piece of the result as one numbered line writes it.
struct Piece {
  // Nonzero, since the search for the writing line uses 0 for "not found yet". The same number may
  // recur, once for each record that line writes.
  int line;
  // Includes the blanks and the CR LF written with the field, so that the pieces joined give the
  // file byte for byte.
  std::string bytes;
};

struct SweepCase {
  const char* name;
  std::string program;
  std::string source;     // in examples/
  std::string converted;  // in examples/
  // With its dot: it is appended to the bare names SRC and OUT.
  std::string extension;
  // In the order written, without gaps; a byte's offset in the result is found by adding up the
  // sizes before it.
  std::vector<Piece> pieces;
};

// The case by name in test listings.
void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << c.name;
}

std::string example(const std::string& name) {
  return TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

// Adds no state of its own; the directory is made anew in the test body for each size.
class DiskFullSweep : public ::testing::TestWithParam<SweepCase> {};

/// A run from the command line under a file-size limit of `limit` bytes: its status, its line on
/// standard error, and the result it left.
struct CommandLineEnding {
  // Empty when the run gave no exit status, which then compares unequal to both 0 and 1.
  std::optional<int> status;
  std::string error_line;
  std::string result;
};

// Needs SRC with the case's extension in the working directory. Each call writes the same RESULT,
// so its bytes are read back before returning and a later call cannot change what an earlier one
// reported.
CommandLineEnding command_line_run(const SweepCase& c, std::size_t limit, bool unbuffered) {
  std::vector<std::string> argv = {c.program};
  if (unbuffered) {
    argv.emplace_back("--unbuffered");
  }
  argv.insert(argv.end(), {"SRC" + c.extension, "RESULT"});
  const fakes::Ended ended =
      fakes::run_without_terminal(argv, fakes::Start().file_size_limit(limit));
  return {ended.status, ended.error_output, TempDirectory::contents_of("RESULT")};
}

TEST_P(DiskFullSweep, EverySizeEndsWithTheReportAndKeepsWhatFitted) {
  const SweepCase& c = GetParam();
  const std::string source = example(c.source);
  const std::string full = example(c.converted);
  std::string joined;
  for (const Piece& piece : c.pieces) {
    joined += piece.bytes;
  }
  // Stops the test here, because the search below relies on the pieces covering every offset of
  // the result.
  ASSERT_EQ(joined, full) << "the pieces make up the converted example";

  std::size_t faults = 0;
  // The upper bound is included: a result of 75 bytes gives 76 sizes, 0 to 74 that fail and 75
  // that fits.
  for (std::size_t limit = 0; limit <= full.size(); ++limit) {
    // Declared before the session, so it is destroyed after it; a fresh one for each size leaves
    // no result of the size before to be mistaken for this one's.
    fakes::TempDirectory directory;
    TempDirectory::write_file("SRC" + c.extension, source);
    e2e::PtySession session(
        command(c.program, {.file_size = limit, .address_space = {}, .peak_memory_file = {}}));
    ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << e2e::dump(session);
    const std::optional<int> status = session.wait_for_exit(kPatience);
    ASSERT_TRUE(status) << "limit " << limit << "\n" << e2e::dump(session);
    // The dialogue exits with 0 even when it has shown a report; only the command line turns the
    // error into status 1.
    EXPECT_TRUE(e2e::exited_with_zero(status)) << "limit " << limit;
    EXPECT_EQ(TempDirectory::contents_of("OUT" + c.extension), full.substr(0, limit))
        << "limit " << limit;
    EXPECT_EQ(TempDirectory::contents_of("SRC" + c.extension), source) << "limit " << limit;
    e2e::expect_terminal_left_as_found(session);

    const CommandLineEnding gathered = command_line_run(c, limit, false);
    const CommandLineEnding at_once = command_line_run(c, limit, true);
    EXPECT_EQ(gathered.result, full.substr(0, limit)) << "limit " << limit;
    EXPECT_EQ(at_once.result, full.substr(0, limit)) << "limit " << limit;
    EXPECT_EQ(gathered.status, limit == full.size() ? 0 : 1) << "limit " << limit;
    EXPECT_EQ(at_once.status, gathered.status) << "limit " << limit;
    EXPECT_EQ(at_once.error_line, gathered.error_line) << "limit " << limit;

    const std::vector<int> reports = report_rows(session);
    if (limit == full.size()) {
      EXPECT_TRUE(reports.empty()) << "the whole result fits\n" << e2e::dump(session);
      EXPECT_EQ(gathered.error_line, "") << "limit " << limit;
      // At this limit no piece holds the byte, so the search below would run off the end of the
      // pieces.
      continue;
    }
    // The line that writes byte `limit`, the first that does not fit.
    int writing = 0;
    for (std::size_t at = 0, i = 0; writing == 0; at += c.pieces[i++].bytes.size()) {
      if (limit < at + c.pieces[i].bytes.size()) {
        writing = c.pieces[i].line;
      }
    }
    // Must hold before reports[0] is read.
    ASSERT_EQ(reports.size(), 1u) << "limit " << limit << "\n" << e2e::dump(session);
    EXPECT_EQ(session.rows(reports[0], reports[0]).front(),
              fakes::ProgramRig::report_text(writing, 61))
        << "limit " << limit << "\n"
        << e2e::dump(session);
    // The line the dialogue's report shows, and its code, on standard error.
    EXPECT_NE(gathered.error_line.find("the report shows " + std::to_string(writing) + " 61)"),
              std::string::npos)
        << "limit " << limit << ": " << gathered.error_line;
    // Counts only the sizes that failed and passed the assertions above; the size that fits has
    // already gone on to the next turn.
    ++faults;
  }
  EXPECT_EQ(faults, full.size());
  std::printf("%s: %zu sizes on a full disk and one that fits, each run three ways\n", c.name,
              faults);
}

INSTANTIATE_TEST_SUITE_P(Examples, DiskFullSweep,
                         ::testing::Values(SweepCase{"gpnconv",
                                                     kGpnconv,
                                                     "SURVEY.GPN",
                                                     "SURVEY-CONVERTED.GPN",
                                                     ".GPN",
                                                     {{1, "  1001  "},
                                                      {20, "12345.  "},
                                                      {40, "100000.\r\n"},
                                                      {1, "  1002  "},
                                                      {20, "0500.  "},
                                                      {40, "-3250.\r\n"},
                                                      {1, "  1003  "},
                                                      {20, "1234567.8  "},
                                                      {40, "7\r\n"},
                                                      {55, "END\r\n"}}},
                                           SweepCase{"genconv",
                                                     kGenconv,
                                                     "STATIONS.GEN",
                                                     "STATIONS-CONVERTED.GEN",
                                                     ".GEN",
                                                     {{55, "STATION 1\r\n"},
                                                      {3, "101 "},
                                                      {25, "1234567.\r\n"},
                                                      {3, "102 "},
                                                      {25, "0125. 12250.\r\n"},
                                                      {2, "END\r\n"},
                                                      {55, "STATION 2\r\n"},
                                                      {3, "201 "},
                                                      {25, "-7500.\r\n"},
                                                      {2, "END\r\n"},
                                                      {50, "END\r\n"}}}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           // GoogleTest accepts only unique names of letters, digits and
                           // underscores here, which the case names must keep to.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace faults
