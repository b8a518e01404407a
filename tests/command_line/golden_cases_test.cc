// The case folders of tests/cases replayed from the command line: the answers as paths, as a
// script gives them; the status, standard error and files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/golden_case.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace command_line_test {
namespace {

using fakes::GoldenCase;

class GoldenCaseFromTheCommandLine : public ::testing::TestWithParam<GoldenCase> {};

// The case run with `options` in front of its names.
void expect_as_the_case_says(const GoldenCase& c, const std::vector<std::string>& options) {
  fakes::TempDirectory directory;
  for (const auto& [file, bytes] : c.given) {
    fakes::TempDirectory::write_file(file, bytes);
  }
  std::vector<std::string> argv{c.program == "gpnconv" ? faults::kGpnconv : faults::kGenconv};
  argv.insert(argv.end(), options.begin(), options.end());
  const std::vector<std::string> names = c.command_line_names();
  argv.insert(argv.end(), names.begin(), names.end());
  fakes::Start start;
  if (c.disk_bytes) {
    start.file_size_limit(*c.disk_bytes);
  }
  const fakes::Ended ended = fakes::run_without_terminal(argv, start);
  EXPECT_EQ(ended.status, c.exit_status) << c.name;
  EXPECT_EQ(ended.error_output, c.error_output) << c.name;
  EXPECT_EQ(ended.output, "") << c.name;
  const std::string files = fakes::files_difference(c.files_after(), fakes::files_here());
  EXPECT_TRUE(files.empty()) << c.name << ": the files differ\n" << files;
}

TEST_P(GoldenCaseFromTheCommandLine, EndsAsTheCaseSays) {
  if (!GetParam().exit_status) {
    GTEST_SKIP() << GetParam().name << " tells no command-line ending";
  }
  expect_as_the_case_says(GetParam(), {});
}

// A request a write ends as the gathered writes do: the same status, the same lines on standard
// error, warnings included, the same files.
TEST_P(GoldenCaseFromTheCommandLine, EndsAsTheCaseSaysWithEachRequestWrittenAtOnce) {
  if (!GetParam().exit_status) {
    GTEST_SKIP() << GetParam().name << " tells no command-line ending";
  }
  expect_as_the_case_says(GetParam(), {"-u"});
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseFromTheCommandLine,
                         ::testing::ValuesIn(fakes::read_golden_cases(CASES_DIR)),
                         [](const auto& info) { return fakes::test_name_of(info.param); });

}  // namespace
}  // namespace command_line_test
