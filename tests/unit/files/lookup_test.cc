// The lookup without regard to case: Cyrillic letters fold like a to z, and a lookup that
// cannot read its directory, or a result that finds no room, fails as itself, never as a
// missing file; only a result in a directory one may write but not read takes its name as
// spelled.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "host/dos_files/dos_names.h"
#include "tests/support/child_process.h"
#include "tests/support/descriptor_limit.h"
#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

constexpr uid_t kNobody = 65534;

using Lookup = FilesTest;

void put(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct CyrillicCase {
  const char* name;
  std::string on_disk;  // UTF-8
  std::string typed;    // CP866
  bool found;
};

void PrintTo(const CyrillicCase& c, std::ostream* out) {
  *out << c.name;
}

class CyrillicLookup : public FilesTest, public ::testing::WithParamInterface<CyrillicCase> {};

TEST_P(CyrillicLookup, FindsTheFileWhateverTheCaseOfItsLetters) {
  const CyrillicCase& c = GetParam();
  write_file(c.on_disk, "found\r\n");
  const int code = raised_code([&] { files.open_file(c.typed, FileMode::input, 1); });
  if (c.found) {
    ASSERT_EQ(code, 0);
    EXPECT_EQ(files.read_line(1).bytes(), "found");
  } else {
    EXPECT_EQ(code, 53);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CyrillicLookup,
    ::testing::Values(
        // СЪЁМКА.GPN typed, the file made in small letters.
        CyrillicCase{"capitals_find_small", "съёмка.GPN", "\x91\x9A\xF0\x8C\x8A\x80.gpn", true},
        // съёмка typed: the services leave Cyrillic as typed, the lookup folds it.
        CyrillicCase{"small_find_capitals", "СЪЁМКА.GPN", "\xE1\xEA\xF1\xAC\xAA\xA0.gpn", true},
        CyrillicCase{"mixed", "ПрОеКт.txt", "\xAF\x90\xAE\x85\xAA\x92.txt", true},  // пРоЕкТ
        CyrillicCase{"the_other_pairs", "Єїў.txt", "\xF3\xF4\xF6.txt", true},       // єЇЎ
        CyrillicCase{"yo_is_not_ye", "ЕЛКА.txt", "\xF1\xAB\xAA\xA0.txt", false},    // ёлка
        CyrillicCase{"latin_is_not_cyrillic", "САМ.txt", "cam.txt", false}),
    [](const ::testing::TestParamInfo<CyrillicCase>& info) { return info.param.name; });

TEST_F(Lookup, AResultInAnotherCaseIsTheFileTruncated) {
  write_file("отчёт.GPN", "old\r\n");
  files.open_file("\x8E\x92\x97\xF0\x92.gpn", FileMode::output, 2);  // ОТЧЁТ
  files.write_text(2, "new");
  EXPECT_EQ(contents_of("отчёт.GPN"), "new");
  EXPECT_FALSE(exists("ОТЧЁТ.GPN"));
}

struct FailureCase {
  const char* name;
  std::function<void()> prepare;
  std::function<bool()> limit;  // in the child, before the open
  std::string typed;
  FileMode mode;
  int code;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class LookupFailure : public FilesTest, public ::testing::WithParamInterface<FailureCase> {};

// No descriptor left: every open, and the directory read of the lookup, fails.
constexpr auto no_descriptor_left = fakes::leave_no_descriptor_free;

// Root reads every directory; an unprivileged user needs the read bit.
bool plain_user() {
  return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

TEST_P(LookupFailure, IsReportedAsItselfAndLeavesTheFilesAlone) {
  const FailureCase& c = GetParam();
  ::chmod(".", 0777);
  c.prepare();
  const int code = exit_status_of_child([&] {
    // One call through each interface first: a sanitizer checks an object's type at its first
    // call, with descriptors of its own.
    files.open_file("data.txt", FileMode::input, 1);
    files.close_all_files();
    if (!c.limit()) {
      return 255;
    }
    return raised_code([&] { files.open_file(c.typed, c.mode, 1); });
  });
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(contents_of("data.txt"), "data\r\n");
  EXPECT_FALSE(exists("DATA.TXT"));
  EXPECT_FALSE(exists("dir/DATA.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LookupFailure,
    ::testing::Values(
        FailureCase{"too_many_files_source_in_another_case", [] { put("data.txt", "data\r\n"); },
                    no_descriptor_left, "data.txt", FileMode::input, 67},
        FailureCase{"too_many_files_result_in_another_case", [] { put("data.txt", "data\r\n"); },
                    no_descriptor_left, "data.txt", FileMode::output, 67},
        FailureCase{"too_many_files_nowhere_to_look", [] { put("data.txt", "data\r\n"); },
                    no_descriptor_left, "missing.txt", FileMode::input, 67},
        FailureCase{"unreadable_directory",
                    [] {
                      std::filesystem::create_directory("dir");
                      put("dir/data.txt", "other\r\n");
                      put("data.txt", "data\r\n");
                      ::chmod("dir", 0311);
                    },
                    plain_user, "dir/data.txt", FileMode::input, 75},
        // A source in a drop box is found only as spelled.
        FailureCase{"drop_box_source",
                    [] {
                      std::filesystem::create_directory("dir");
                      put("dir/data.txt", "other\r\n");
                      put("data.txt", "data\r\n");
                      ::chmod("dir", 0733);
                    },
                    plain_user, "dir/data.txt", FileMode::input, 75}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A drop box: a directory one may write and search but not read. A result there is made as
// spelled, as the shell's ">" makes it, beside a file that only a case-blind match would find.
TEST_F(Lookup, AResultInADirectoryThatCannotBeReadTakesItsNameAsSpelled) {
  ::chmod(".", 0777);
  std::filesystem::create_directory("box");
  put("box/data.txt", "other\r\n");
  ::chmod("box", 0733);
  const std::string said = fakes::in_child(
      [&] {
        if (!plain_user()) {
          return std::string("no plain user");
        }
        std::string wrong;
        const host::DosResult<std::string> result =
            host::looked_up_path("box/DATA.TXT", host::Direction::writing);
        if (result.failed() || result.value() != "box/DATA.TXT") {
          wrong += "the lookup for writing did not give the name as spelled; ";
        }
        const int code = raised_code([&] {
          files.open_file("box/data.txt", FileMode::output, 2);
          files.write_text(2, "new");
        });
        if (code != 0) {
          wrong += "the result was refused with " + std::to_string(code) + "; ";
        }
        return wrong;
      },
      std::chrono::seconds(20));
  if (said == "no plain user") {
    GTEST_SKIP() << "run as root, the test cannot become the user nobody, and root reads "
                    "every directory";
  }
  EXPECT_EQ(said, "");
  EXPECT_EQ(contents_of("box/DATA.TXT"), "new");
  EXPECT_EQ(contents_of("box/data.txt"), "other\r\n");
}

// A file system with room for its root and one file: the result cannot be made. A mount needs
// root and a mount namespace of the child's own.
TEST_F(Lookup, AResultWithNoRoomToBeMadeIsDiskFull) {
  const std::string here = std::filesystem::current_path();
  const int code = exit_status_of_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0 ||
        ::chdir(here.c_str()) != 0) {
      return 255;
    }
    write_file("SRC.GPN", "source\r\n");
    files.open_file("src.gpn", FileMode::input, 1);
    const int raised = raised_code([&] { files.open_file("out.gpn", FileMode::output, 2); });
    return files.read_line(1).bytes() == "source" ? raised : 254;
  });
  if (code == 255) {
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root and mount namespaces)";
  }
  EXPECT_EQ(code, 61);
}

}  // namespace
}  // namespace services
