// A program started with standard input, output and error closed: the three descriptors are
// taken by /dev/null before anything else is opened, so that no file of the run lands on one
// and gets what is written to a standard stream.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <tuple>

#include "tests/faults/program_session.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

std::string link_of(pid_t pid, int fd) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  char target[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  return length < 0 ? "(closed)" : std::string(target, static_cast<std::size_t>(length));
}

TEST(ClosedStandardStreams, AreOpenedOnDevNullBeforeTheRunOpensAnything) {
  for (const auto& [program, extension, source, converted] :
       {std::tuple{kGpnconv, ".GPN", "SURVEY.GPN", "SURVEY-CONVERTED.GPN"},
        std::tuple{kGenconv, ".GEN", "STATIONS.GEN", "STATIONS-CONVERTED.GEN"}}) {
    TempDirectory directory;
    const std::string examples = std::string(EXAMPLES_DIR) + "/";
    TempDirectory::write_file(std::string("SRC") + extension,
                              TempDirectory::contents_of(examples + source));
    e2e::PtySession session({"/bin/sh", "-c", "exec \"$0\" <&- >&- 2>&-", program});
    ASSERT_TRUE(session.wait_for_text(1, "? ", kPatience)) << e2e::dump(session);
    for (int fd = 0; fd <= 2; ++fd) {
      EXPECT_EQ(link_of(session.job(), fd), "/dev/null") << program << ", descriptor " << fd;
    }
    ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience));
    EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(kPatience)));
    EXPECT_EQ(TempDirectory::contents_of(std::string("OUT") + extension),
              TempDirectory::contents_of(examples + converted));
    e2e::expect_terminal_left_as_found(session);
  }
}

}  // namespace
}  // namespace faults
