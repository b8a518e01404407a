/*
 * Checks how a NamedFiles object turns the names a dialogue types into host paths, using real
 * files in a temporary directory. Each object is built from two pairs of a typed name and a host
 * path, the source first and the result second. The source path is tried as spelled and then
 * without regard to case, the result path is taken only as spelled, and a name in neither pair
 * follows DOS rules. The tests open or create by the typed name, then compare bytes, failure code
 * or failure cause with what is expected.
 */
#include "host/quiet/named_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_directory.h"

namespace host {
namespace {

using fakes::TempDirectory;

// What the dialogue makes of the keys the quiet machine types.
constexpr const char* kSourceName = "1.GPN";
constexpr const char* kResultName = "2.GPN";

// Makes a single read, so it suits contents of at most 256 bytes, as the ones here are. A failed
// read comes back as a text that no case expects, so the caller's comparison reports it and
// value() is not taken from a failure.
std::string read_all(NamedFiles& files, FileHandle handle) {
  char buffer[256];
  const DosResult<std::size_t> got = files.read(handle, buffer);
  return got.failed() ? "<failed>" : std::string(buffer, got.value());
}

struct SourceCase {
  const char* what;
  std::function<void()> prepare;
  std::string path;
  std::string contents;  // what is read, or empty when the open fails
  std::optional<DosFailure> failure;
};

// GoogleTest finds this by argument-dependent lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << c.what;
}

class SourcePath : public testing::TestWithParam<SourceCase> {};

TEST_P(SourcePath, OpensThePathAsGiven) {
  const SourceCase& c = GetParam();
  TempDirectory directory;
  // The preparation uses relative names, so it has to run after the temporary directory is set up
  // and before the path is looked for.
  c.prepare();
  NamedFiles files({kSourceName, c.path}, {kResultName, "unused"});
  const DosResult<FileHandle> handle = files.open_for_reading(kSourceName);
  // A failed open gives no handle, so there is nothing to read or close, and the contents of such
  // a case are not looked at.
  if (c.failure) {
    ASSERT_TRUE(handle.failed());
    EXPECT_EQ(handle.failure(), *c.failure);
    return;
  }
  ASSERT_FALSE(handle.failed());
  EXPECT_EQ(read_all(files, handle.value()), c.contents);
  EXPECT_EQ(files.close(handle.value()), std::nullopt);
}

void write(const std::string& name, const std::string& bytes) {
  TempDirectory::write_file(name, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    NamedFiles, SourcePath,
    testing::Values(SourceCase{"the exact spelling wins over its upper-case twin",
                               [] {
                                 // The twins hold different bytes, so what is read tells which one
                                 // was opened. This needs a file system that keeps names differing
                                 // only in case apart.
                                 write("survey.gpn", "lower");
                                 write("SURVEY.GPN", "upper");
                               },
                               "survey.gpn", "lower", std::nullopt},
                    SourceCase{"no extension is appended",
                               [] {
                                 write("survey", "bare");
                                 write("SURVEY.GPN", "with extension");
                               },
                               "survey", "bare", std::nullopt},
                    SourceCase{"a name missing as spelled is looked up without regard to case",
                               [] { write("survey.gpn", "found"); }, "Survey.GPN", "found",
                               std::nullopt},
                    SourceCase{"a backslash is a byte of the name",
                               [] { write("a\\b", "one name"); }, "a\\b", "one name", std::nullopt},
                    SourceCase{"a device name is a file", [] { write("kybd:notes", "a file"); },
                               "kybd:notes", "a file", std::nullopt},
                    SourceCase{"UTF-8 as it is", [] { write("съёмка", "cyrillic"); }, "съёмка",
                               "cyrillic", std::nullopt},
                    SourceCase{"longer than 255 bytes",
                               [] {
                                 std::filesystem::create_directories(std::string(200, 'd'));
                                 // The whole path is 200 + 1 + 100 = 301 bytes, while each part
                                 // stays below the 255 that Linux file systems commonly allow for
                                 // one name. Only the length of the path as a whole is tried.
                                 write(std::string(200, 'd') + "/" + std::string(100, 'f'), "long");
                               },
                               std::string(200, 'd') + "/" + std::string(100, 'f'), "long",
                               std::nullopt},
                    SourceCase{"missing", [] {}, "nosuch", "", kFileNotFound},
                    SourceCase{"in a missing directory", [] {}, "nodir/survey", "", kPathNotFound},
                    SourceCase{"a directory", [] { std::filesystem::create_directory("dir"); },
                               "dir", "", kAccessDenied},
                    SourceCase{"empty", [] {}, "", "", kPathNotFound}));

// The result is the path as given: never matched to another file by case, so that a name given
// in lower case cannot empty a file whose name differs from it only in case.
TEST(NamedFilesResult, IsMadeUnderTheNameGivenAndNeverIsTheSource) {
  struct {
    const char* what;
    std::string path;
    std::optional<DosFailure> failure;
    // Compared only in rows with a failure; in the rows that succeed it is a filler.
    FailureCause cause;
    const char* made;  // the file that then holds "new", if any
  } const cases[] = {
      {"a new name keeps its spelling", "out.gpn", std::nullopt, FailureCause::unknown, "out.gpn"},
      {"a device name is a file", "lpt1:result", std::nullopt, FailureCause::unknown,
       "lpt1:result"},
      {"UTF-8 as it is", "результат", std::nullopt, FailureCause::unknown, "результат"},
      {"a backslash is a byte of the name", "a\\b", std::nullopt, FailureCause::unknown, "a\\b"},
      {"an existing file as spelled is emptied", "old.gpn", std::nullopt, FailureCause::unknown,
       "old.gpn"},
      {"a file that differs only in case is left alone", "OLD.GPN", std::nullopt,
       FailureCause::unknown, "OLD.GPN"},
      {"the source", "src.gpn", kAccessDenied, FailureCause::the_source, nullptr},
      {"the source by another path", "dir/../src.gpn", kAccessDenied, FailureCause::the_source,
       nullptr},
      {"the source through a link", "link", kAccessDenied, FailureCause::the_source, nullptr},
      {"a directory", "dir", kAccessDenied, FailureCause::directory, nullptr},
      {"a read-only file", "read-only", kAccessDenied, FailureCause::read_only, nullptr},
      {"in a missing directory", "nodir/out", kPathNotFound, FailureCause::unknown, nullptr},
      {"in a directory that differs only in case", "DIR/out", kPathNotFound, FailureCause::unknown,
       nullptr},
  };
  for (const auto& c : cases) {
    // Each row starts from the same fresh files, so a file emptied by one row cannot affect the
    // next.
    TempDirectory directory;
    TempDirectory::write_file("src.gpn", "source");
    TempDirectory::write_file("old.gpn", "old contents");
    TempDirectory::write_file("read-only", "kept");
    ::chmod("read-only", 0444);
    // The target is relative and leads to the source beside the link, so writing through the link
    // would change the source.
    std::filesystem::create_symlink("src.gpn", "link");
    // The row with dir/../src.gpn needs this too, since that path resolves only if dir exists.
    std::filesystem::create_directory("dir");
    NamedFiles files({kSourceName, "src.gpn"}, {kResultName, c.path});
    const DosResult<FileHandle> source = files.open_for_reading(kSourceName);
    ASSERT_FALSE(source.failed());
    const DosResult<FileHandle> result = files.create(kResultName);
    if (c.failure) {
      ASSERT_TRUE(result.failed()) << c.what;
      EXPECT_EQ(result.failure(), *c.failure) << c.what;
      // The cause is kept by the object, not by the result, so it is asked for before anything
      // else is done with files.
      EXPECT_EQ(files.failure_cause(), c.cause) << c.what;
    } else {
      ASSERT_FALSE(result.failed()) << c.what;
      EXPECT_FALSE(files.write(result.value(), "new", 0).has_value());
      EXPECT_EQ(files.close(result.value()), std::nullopt);
      // Read after the close. Had old.gpn been written without being emptied first, it would hold
      // "new contents" here, as "new" covers just the first 3 of its 12 bytes.
      EXPECT_EQ(TempDirectory::contents_of(c.made), "new") << c.what;
    }
    // Checked for the refused rows too: a create that emptied the file before refusing it would be
    // caught here.
    EXPECT_EQ(TempDirectory::contents_of("src.gpn"), "source") << c.what;
    // The one row that may change old.gpn is picked by its description, so a change to that text
    // must be made here as well.
    if (std::string_view(c.what) != "an existing file as spelled is emptied") {
      EXPECT_EQ(TempDirectory::contents_of("old.gpn"), "old contents") << c.what;
    }
    EXPECT_EQ(files.close(source.value()), std::nullopt);
  }
}

TEST(NamedFilesOther, NamesTheDialogueDidNotMakeAreDosNames) {
  TempDirectory directory;
  TempDirectory::write_file("other.gpn", "dos name");
  // Neither host path exists in the directory, so the open below can succeed only by finding
  // other.gpn.
  NamedFiles files({kSourceName, "src"}, {kResultName, "out"});
  // Upper-cased by the services, found without regard to case as any DOS name is.
  const DosResult<FileHandle> other = files.open_for_reading("OTHER.GPN");
  ASSERT_FALSE(other.failed());
  EXPECT_EQ(read_all(files, other.value()), "dos name");
  EXPECT_EQ(files.close(other.value()), std::nullopt);
  const DosResult<FileHandle> made = files.create("NEW\\ONE.GPN");
  // "\" separates directories in a DOS name, and there is no NEW.
  ASSERT_TRUE(made.failed());
  EXPECT_EQ(made.failure(), kPathNotFound);
}

}  // namespace
}  // namespace host
