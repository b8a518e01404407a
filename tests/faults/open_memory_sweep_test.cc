// Every allocation of an open made to fail in turn (the preloaded fault library), the 1st, the
// 2nd, ... until an open no longer meets one: a source, a result and the standard streams,
// each opened as a run opens it. An open refused for want of memory leaves no descriptor open.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/open_without_memory.h"
#include "tests/faults/program_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace faults {
namespace {

struct OpenCase {
  const char* name;
  std::vector<std::string> arguments;
  bool standard_input;  // from the source; else standard output goes to a file
};

void PrintTo(const OpenCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenMemory : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenMemory, LeavesNoDescriptorWhenMemoryRunsOut) {
  if (!can_inject_faults()) {
    GTEST_SKIP() << "no fault library in this build: the sanitizers own malloc";
  }
  const OpenCase& c = GetParam();
  TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", "source\r\n");
  std::vector<std::string> argv{OPEN_WITHOUT_MEMORY};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  int refused_for_memory = 0;
  for (const std::string after : {"", "+"}) {
    // The process's first allocation is the C++ runtime's reserve for exceptions thrown without
    // memory: gone for good, nothing could be thrown at all.
    for (int nth = after.empty() ? 1 : 2;; ++nth) {
      const std::string count = std::to_string(nth) + after;
      SCOPED_TRACE(std::string(c.name) + " with allocation " + count + " failed");
      Faults faults{.allocation = count, .log = directory.path() + "/faults"};
      fakes::Start start;
      if (c.standard_input) {
        start.input_from("SRC.GPN");
      } else {
        start.output_to("OUT.GPN", O_WRONLY | O_CREAT | O_TRUNC);
      }
      const fakes::Ended ended = fakes::run_without_terminal(with_faults(faults, argv), start);
      const bool met = TempDirectory::exists("faults");
      std::filesystem::remove("faults");
      ASSERT_TRUE(ended.status.has_value()) << "crashed or hung";
      const int status = *ended.status;
      EXPECT_TRUE(status == kOpened || status == kNoMemory || status == kRefused)
          << (status == kDescriptorLeft ? "a descriptor left open"
                                        : "status " + std::to_string(status));
      refused_for_memory += status == kNoMemory;
      if (!met) {
        EXPECT_EQ(status, kOpened);
        break;
      }
      ASSERT_LT(nth, 1000) << "the open never stops meeting the fault";
    }
  }
  EXPECT_GT(refused_for_memory, 0) << "no allocation of the open was ever made to fail";
}

INSTANTIATE_TEST_SUITE_P(
    EveryOpen, OpenMemory,
    ::testing::Values(OpenCase{"source", {"source", "src.gpn"}, true},
                      OpenCase{"result", {"result", "A-RESULT-WITH-A-LONG-NAME.GPN"}, true},
                      OpenCase{"standard_input", {"standard-input"}, true},
                      OpenCase{"standard_output", {"standard-output"}, false}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
