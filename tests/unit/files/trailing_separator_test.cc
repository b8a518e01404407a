// A name that ends in a separator names a directory, as Linux reads a path: a file named so is
// not a directory (path not found), a directory is refused as one, and nothing is made or
// emptied. For a DOS name as the services hand it over and for a command-line path alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "host/dos_files/linux_dos_files.h"
#include "tests/support/temp_directory.h"

namespace host {
namespace {

using fakes::TempDirectory;

// Picks the pair of calls a case goes through: dos_name leads to open_for_reading and create, path
// to open_path_for_reading and create_path.
enum class Given { dos_name, path };

// One name to open, with two expectations checked apart: failure against the result of the open,
// cause against what the LinuxDosFiles object reports afterwards. There is no field for success,
// as each case has to be refused.
struct SeparatorCase {
  const char* what;
  Given given;
  Direction direction;
  std::string name;
  DosFailure failure;
  FailureCause cause;
};

DosResult<FileHandle> open(LinuxDosFiles& files, const SeparatorCase& c) {
  const bool reading = c.direction == Direction::reading;
  if (c.given == Given::dos_name) {
    return reading ? files.open_for_reading(c.name) : files.create(c.name);
  }
  return reading ? files.open_path_for_reading(c.name) : files.create_path(c.name);
}

// Paths of everything below the current directory, files and directories alike, without their
// contents. The set is sorted, so two snapshots compare equal whatever order the directory is
// walked in.
std::set<std::string> entries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    names.insert(entry.path().string());
  }
  return names;
}

constexpr auto kReading = Direction::reading;
constexpr auto kWriting = Direction::writing;
constexpr auto kDos = Given::dos_name;
constexpr auto kPath = Given::path;
constexpr auto kUnknown = FailureCause::unknown;
constexpr auto kDirectory = FailureCause::directory;
constexpr auto kNotADirectory = FailureCause::not_a_directory;

// The direction matters for a missing name: "nosuch/" is file not found as a source but path not
// found as a result. A file or a directory that is there gives the same answer both ways.
TEST(TrailingSeparator, NamesADirectoryAsLinuxReadsThePath) {
  const SeparatorCase cases[] = {
      {"a file, as source", kPath, kReading, "SURVEY.GPN/", kPathNotFound, kNotADirectory},
      {"a file in another case, as source", kPath, kReading, "survey.gpn/", kPathNotFound,
       kNotADirectory},
      {"a file and two slashes, as source", kPath, kReading, "SURVEY.GPN//", kPathNotFound,
       kNotADirectory},
      {"a directory, as source", kPath, kReading, "dir/", kAccessDenied, kDirectory},
      {"a directory in another case, as source", kPath, kReading, "DIR/", kAccessDenied,
       kDirectory},
      {"missing, as source", kPath, kReading, "nosuch/", kFileNotFound, kUnknown},
      {"a file, as result", kPath, kWriting, "SURVEY.GPN/", kPathNotFound, kNotADirectory},
      {"a directory, as result", kPath, kWriting, "dir/", kAccessDenied, kDirectory},
      {"missing, as result", kPath, kWriting, "nosuch/", kPathNotFound, kUnknown},
      {"missing in a directory, as result", kPath, kWriting, "dir/new/", kPathNotFound, kUnknown},
      {"a DOS file and a backslash, as source", kDos, kReading, "SURVEY.GPN\\", kPathNotFound,
       kNotADirectory},
      {"a DOS file and a slash, as source", kDos, kReading, "SURVEY.GPN/", kPathNotFound,
       kNotADirectory},
      {"a DOS directory, as source", kDos, kReading, "DIR\\", kAccessDenied, kDirectory},
      {"a DOS file, as result", kDos, kWriting, "SURVEY.GPN\\", kPathNotFound, kNotADirectory},
      {"a DOS directory, as result", kDos, kWriting, "DIR\\", kAccessDenied, kDirectory},
      {"missing DOS name, as result", kDos, kWriting, "NOSUCH\\", kPathNotFound, kUnknown},
      // What the dialogue makes of "survey\" typed: the extension is a file in SURVEY.
      {"typed after a file, as source", kDos, kReading, "SURVEY\\.GPN", kPathNotFound,
       kNotADirectory},
      {"typed after a file, as result", kDos, kWriting, "SURVEY/.GPN", kPathNotFound,
       kNotADirectory},
      {"typed after a directory, as source", kDos, kReading, "DIR\\.GPN", kFileNotFound, kUnknown},
  };
  for (const SeparatorCase& c : cases) {
    TempDirectory directory;
    TempDirectory::write_file("SURVEY.GPN", "survey\r\n");
    // SURVEY without an extension serves the names with a separator before the extension:
    // "SURVEY\.GPN" needs SURVEY to be a directory and meets a file, so the path is not found.
    // "DIR\.GPN" gets through dir and misses only .GPN, so it is file not found.
    TempDirectory::write_file("SURVEY", "bare\r\n");
    std::filesystem::create_directory("dir");
    // Taken after the set-up and before the open, so that anything the open makes shows as a
    // difference.
    const std::set<std::string> before = entries();
    LinuxDosFiles files;
    const DosResult<FileHandle> opened = open(files, c);
    if (opened.failed()) {
      EXPECT_EQ(opened.failure(), c.failure) << c.what;
      // Asked of the same object straight after the refused open, before another call on it.
      EXPECT_EQ(files.failure_cause(), c.cause) << c.what;
    } else {
      ADD_FAILURE() << c.what << ": opened";
      EXPECT_EQ(files.close(opened.value()), std::nullopt);
    }
    EXPECT_EQ(entries(), before) << c.what << ": nothing is made";
    // A result emptied by the open would leave the names as they were, so the contents are
    // compared too.
    EXPECT_EQ(TempDirectory::contents_of("SURVEY.GPN"), "survey\r\n") << c.what;
  }
}

}  // namespace
}  // namespace host
