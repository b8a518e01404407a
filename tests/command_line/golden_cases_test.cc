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

TEST_P(GoldenCaseFromTheCommandLine, EndsAsTheCaseSays) {
  const GoldenCase& c = GetParam();
  if (!c.exit_status) {
    GTEST_SKIP() << c.name << " tells no command-line ending";
  }
  fakes::TempDirectory directory;
  for (const auto& [file, bytes] : c.given) {
    fakes::TempDirectory::write_file(file, bytes);
  }
  std::vector<std::string> argv{c.program == "gpnconv" ? faults::kGpnconv : faults::kGenconv};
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

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseFromTheCommandLine,
                         ::testing::ValuesIn(fakes::read_golden_cases(CASES_DIR)),
                         [](const auto& info) { return fakes::test_name_of(info.param); });

}  // namespace
}  // namespace command_line_test
