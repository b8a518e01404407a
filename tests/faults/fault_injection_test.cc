// The fault library itself: each setting fails the call it names, at the count it names, and
// logs it; a count the run never reaches changes nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace faults {
namespace {

std::string example(const std::string& name) {
  return TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!can_inject_faults()) {
      GTEST_SKIP() << "no fault library in this build: the sanitizers own malloc";
    }
    TempDirectory::write_file("SURVEY.GPN", example("SURVEY.GPN"));
  }
  fakes::Ended convert(Faults faults, std::vector<std::string> options = {}) {
    faults.log = directory_.path() + "/faults";
    std::vector<std::string> argv = {kGpnconv};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"SURVEY.GPN", "OUT.GPN"});
    return fakes::run_without_terminal(with_faults(faults, argv));
  }
  std::string log() const { return TempDirectory::contents_of("faults"); }

  TempDirectory directory_;
};

TEST_F(FaultInjection, ACountNeverReachedChangesNothing) {
  const fakes::Ended ended =
      convert({.allocation = "100000000", .close = "1000:EIO", .write = "100000:EIO"});
  EXPECT_EQ(ended.status, 0) << ended.error_output;
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), example("SURVEY-CONVERTED.GPN"));
  EXPECT_FALSE(TempDirectory::exists("faults"));
}

TEST_F(FaultInjection, TheNthWriteToAFileFailsWithTheErrnoGiven) {
  // The result's third write request is the blanks after the first line's first field, each
  // request a write of its own with --unbuffered; ENOSPC is a full disk, reported as 61.
  const fakes::Ended ended = convert({.write = "3:ENOSPC"}, {"--unbuffered"});
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.error_output.find("error 61"), std::string::npos) << ended.error_output;
  EXPECT_EQ(log(), "write 3 28\n");
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), example("SURVEY-CONVERTED.GPN").substr(0, 6));
}

TEST_F(FaultInjection, TheNthCloseOfAFileClosesItAndReportsTheErrno) {
  convert({.close = "2:EDQUOT"});
  EXPECT_EQ(log(), "close 2 122\n");
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), example("SURVEY-CONVERTED.GPN"));
}

TEST_F(FaultInjection, AnAllocationFailsOnceOrFromTheNthOn) {
  convert({.allocation = "5"});
  EXPECT_EQ(log(), "allocation 5\n");
  std::remove("faults");
  convert({.allocation = "10+"});
  const std::string lasting = log();
  EXPECT_TRUE(lasting.starts_with("allocation 10\nallocation 11\n")) << lasting;
}

}  // namespace
}  // namespace faults
