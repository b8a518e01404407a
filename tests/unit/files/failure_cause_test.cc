// The cause the Linux file services keep for the command line's words belongs to the last open
// or write that failed: a later failure with no cause of its own, or an open that succeeds,
// never shows an earlier refusal's.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "host/dos_files/linux_dos_files.h"
#include "tests/support/temp_directory.h"

namespace host {
namespace {

// One action done after a refusal, with the cause that must be kept once it is over.
struct LaterCase {
  const char* what;
  std::function<void(LinuxDosFiles&)> later;
  FailureCause cause;
};

// Closes the file only if it opened. A failed open is no test failure here, as some cases want it;
// the caller looks at the cause afterwards.
void open_source(LinuxDosFiles& files, const char* path) {
  const DosResult<FileHandle> opened = files.open_path_for_reading(path);
  if (!opened.failed()) {
    EXPECT_EQ(files.close(opened.value()), std::nullopt);
  }
}

// Each case first makes a create fail with the cause read_only, then runs its later action on the
// same object. No case expects read_only, so a cause left over from the refusal is caught every
// time.
TEST(FailureCause, IsThatOfTheLastOpenOrWrite) {
  const LaterCase cases[] = {
      {"a source that does not exist", [](LinuxDosFiles& f) { open_source(f, "missing"); },
       FailureCause::unknown},
      {"a source in a missing directory", [](LinuxDosFiles& f) { open_source(f, "nodir/s"); },
       FailureCause::unknown},
      {"a source that opens", [](LinuxDosFiles& f) { open_source(f, "source"); },
       FailureCause::unknown},
      {"a directory as the source", [](LinuxDosFiles& f) { open_source(f, "dir"); },
       FailureCause::directory},
      {"a result in a missing directory",
       [](LinuxDosFiles& f) { EXPECT_TRUE(f.create_path("nodir/r").failed()); },
       FailureCause::unknown},
      {"a write that meets a full disk",
       [](LinuxDosFiles& f) {
         // This Linux device opens normally, but a write to it fails for lack of space, so the
         // failure comes from the write and not from the open.
         const DosResult<FileHandle> full = f.create_path("/dev/full");
         ASSERT_FALSE(full.failed());
         EXPECT_EQ(f.write(full.value(), "x", 0).value().failure, kDiskFull);
         EXPECT_EQ(f.close(full.value()), std::nullopt);
       },
       FailureCause::unknown},
  };
  for (const LaterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each round, so a file from one case cannot affect the next.
    fakes::TempDirectory directory;
    fakes::TempDirectory::write_file("source", "a source\r\n");
    fakes::TempDirectory::write_file("read-only", "kept");
    ::chmod("read-only", 0444);
    std::filesystem::create_directory("dir");
    LinuxDosFiles files;
    const DosResult<FileHandle> refused = files.create_path("read-only");
    ASSERT_TRUE(refused.failed());
    // Without this starting cause, the cases that expect unknown could pass with nothing to clear.
    ASSERT_EQ(files.failure_cause(), FailureCause::read_only);
    c.later(files);
    EXPECT_EQ(files.failure_cause(), c.cause);
  }
}

}  // namespace
}  // namespace host
