// One file seen on two devices, as an overlay and its upper layer show it: the result may not
// be the source there either, and a file on another device is not taken for it by chance.

#include "host/dos_files/same_file.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

/// The status of a file as both views show it, before a case changes one of them.
struct stat a_file() {
  struct stat status {};
  status.st_dev = 41;
  status.st_ino = 6;
  status.st_size = 3000;
  status.st_mtim = {1797782746, 518300361};
  status.st_ctim = {1797782746, 518300362};
  return status;
}

struct SameFileCase {
  const char* name;
  void (*change)(struct stat& other);
  bool same;
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
  *out << c.name;
}

class SameFile : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFile, IsTheSameInodeOnOneDeviceOrTheSameViewOnAnother) {
  const struct stat one = a_file();
  struct stat other = a_file();
  GetParam().change(other);
  EXPECT_EQ(host::same_file(one, other), GetParam().same);
  EXPECT_EQ(host::same_file(other, one), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SameFile,
    ::testing::Values(
        SameFileCase{"itself", [](struct stat&) {}, true},
        // Written to meanwhile: one device and inode are one file whatever else changed.
        SameFileCase{"one_device_grown",
                     [](struct stat& s) {
                       s.st_size += 1;
                       s.st_mtim.tv_nsec += 1;
                       s.st_ctim.tv_sec += 1;
                     },
                     true},
        SameFileCase{"one_device_other_inode", [](struct stat& s) { s.st_ino += 1; }, false},
        SameFileCase{"other_device_same_view", [](struct stat& s) { s.st_dev = 42; }, true},
        SameFileCase{"other_device_other_inode",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_ino += 1;
                     },
                     false},
        SameFileCase{"other_device_other_size",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_size -= 1;
                     },
                     false},
        SameFileCase{"other_device_modified_a_nanosecond_apart",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_mtim.tv_nsec += 1;
                     },
                     false},
        SameFileCase{"other_device_modified_a_second_apart",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_mtim.tv_sec += 1;
                     },
                     false},
        // A copy that kept the modification time: its change time is its own.
        SameFileCase{"other_device_changed_a_nanosecond_apart",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_ctim.tv_nsec += 1;
                     },
                     false},
        SameFileCase{"other_device_changed_a_second_apart",
                     [](struct stat& s) {
                       s.st_dev = 42;
                       s.st_ctim.tv_sec += 1;
                     },
                     false}),
    [](const ::testing::TestParamInfo<SameFileCase>& info) { return info.param.name; });

using TwoDevices = FilesTest;

// An overlay over a tmpfs of the child's own: "lower" and "upper" under "merged". The source
// is opened through one view, the result named through the other; nothing is truncated. A
// mount needs root and a mount namespace.
TEST_F(TwoDevices, TheSourceThroughAnOverlayIsRefusedAsResultThroughItsLayer) {
  const std::string here = std::filesystem::current_path();
  struct Case {
    const char* source;
    const char* result;
  };
  const Case cases[] = {
      {"merged/up.gpn", "upper/up.gpn"},
      {"upper/up.gpn", "merged/up.gpn"},
      {"merged/low.gpn", "lower/low.gpn"},
  };
  const std::string said = fakes::in_child(
      [&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=1m") != 0 ||
            ::chdir(here.c_str()) != 0) {
          return std::string("cannot mount");
        }
        for (const char* directory : {"lower", "upper", "work", "merged"}) {
          std::filesystem::create_directory(directory);
        }
        write_file("upper/UP.GPN", "up\r\n");
        write_file("lower/LOW.GPN", "low\r\n");
        if (::mount("overlay", "merged", "overlay", 0,
                    "lowerdir=lower,upperdir=upper,workdir=work") != 0) {
          return std::string("cannot mount");
        }
        std::string wrong;
        for (const Case& c : cases) {
          files.open_file(c.source, FileMode::input, 1);
          const int code = raised_code([&] { files.open_file(c.result, FileMode::output, 2); });
          if (code != 75) {
            wrong += std::string(c.result) + " gave " + std::to_string(code) + "; ";
          }
          files.close_all_files();
        }
        if (contents_of("upper/UP.GPN") != "up\r\n" || contents_of("lower/LOW.GPN") != "low\r\n") {
          wrong += "a source was changed; ";
        }
        return wrong;
      },
      std::chrono::seconds(20));
  if (said == "cannot mount") {
    GTEST_SKIP() << "no tmpfs and overlay can be mounted here (needs root and mount namespaces)";
  }
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace services
