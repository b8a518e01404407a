/*
 * Opens files under numbers by name and mode, and checks which file is taken or made, which code a
 * refusal raises and what a refusal leaves behind. Typed names are upper-cased in their Latin
 * letters first and then looked up without regard to case, so the spelling on disk may differ from
 * the one typed. Refusals are checked from both sides: the code itself, and then the descriptors,
 * contents or earlier openings that must be unchanged. The last test closes everything and checks
 * order and reuse of numbers.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using Opening = FilesTest;

struct RefusalCase {
  std::string name;
  std::string file_name;
  FileMode mode;
  // The code that open_file must raise.
  int code;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusal : public FilesTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case finds one plain file and one folder in place, so a name can miss, hit the wrong kind
// of entry or pass through a file.
TEST_P(Refusal, RaisesItsCodeAndLeavesNothingOpen) {
  write_file("plain.txt", "plain\r\n");
  std::filesystem::create_directory("folder");
  // Counted after the setup, so that a difference can come only from the refused opening.
  const int descriptors = open_descriptors();
  EXPECT_EQ(raised_code([&] { files.open_file(GetParam().file_name, GetParam().mode, 1); }),
            GetParam().code);
  EXPECT_EQ(open_descriptors(), descriptors);
  // The number is free for the next opening.
  files.open_file("plain.txt", FileMode::input, 1);
  // Had the refusal kept number 1, the opening above would have raised 55.
  EXPECT_EQ(files.read_line(1).bytes(), "plain");
}

// A missing last part is 53 for input, while a path that leads through something missing or
// through a plain file is 76. A directory named as the file itself is 75 and an empty name 64, in
// both modes.
INSTANTIATE_TEST_SUITE_P(
    Codes, Refusal,
    ::testing::Values(RefusalCase{"missing_file", "missing.txt", FileMode::input, 53},
                      RefusalCase{"missing_directory_input", "nowhere/a.txt", FileMode::input, 76},
                      RefusalCase{"missing_directory_output", "nowhere/a.txt", FileMode::output,
                                  76},
                      RefusalCase{"file_as_directory", "plain.txt/a.txt", FileMode::output, 76},
                      RefusalCase{"directory_as_source", "folder", FileMode::input, 75},
                      RefusalCase{"directory_as_result", "folder", FileMode::output, 75},
                      RefusalCase{"empty_name_input", "", FileMode::input, 64},
                      RefusalCase{"empty_name_output", "", FileMode::output, 64}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The taken number is refused for an existing source, a new result and a device alike.
TEST_F(Opening, ANumberOpenTwiceIs55AndTheFirstStaysOpen) {
  write_file("first.txt", "first\r\n");
  write_file("second.txt", "second\r\n");
  files.open_file("first.txt", FileMode::input, 7);
  EXPECT_EQ(raised_code([&] { files.open_file("second.txt", FileMode::input, 7); }), 55);
  EXPECT_EQ(raised_code([&] { files.open_file("new.txt", FileMode::output, 7); }), 55);
  EXPECT_EQ(raised_code([&] { files.open_file("NULL:", FileMode::output, 7); }), 55);
  // The number is checked before a result is made, so the refused opening leaves no file; the name
  // is upper-cased as the opening would have made it.
  EXPECT_FALSE(exists("NEW.TXT"));
  EXPECT_EQ(files.read_line(7).bytes(), "first");
}

// Run as root, the check drops to an unprivileged user in a child first: root may write any
// file, whatever its mode.
TEST_F(Opening, AReadOnlyResultIs75AndKeepsItsContents) {
  write_file("locked.txt", "keep");
  ::chmod("locked.txt", 0444);
  ::chmod(".", 0755);
  // The directory's mode lets the other user search it, so the refusal comes from the file's own
  // mode. The exit status tells a failed change of user (2) from a wrong code (1).
  const int status = exit_status_of_child([&] {
    // The group goes first, because a process that has given up root may no longer change it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return 2;
    }
    return raised_code([&] { files.open_file("locked.txt", FileMode::output, 2); }) == 75 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(contents_of("locked.txt"), "keep");
}

TEST_F(Opening, NamesAreUpperCasedAndFoundWithoutRegardToCase) {
  std::filesystem::create_directory("sub");
  write_file("sub/data.gpn", "lower\r\n");
  files.open_file("sub/data.gpn", FileMode::input, 1);
  // A backslash separates directories like a slash, and the same file may be open for input under
  // two numbers, each with its own position.
  files.open_file("SUB\\DATA.GPN", FileMode::input, 2);
  EXPECT_EQ(files.read_line(1).bytes(), "lower");
  EXPECT_EQ(files.read_line(2).bytes(), "lower");
}

// The typed both.txt becomes BOTH.TXT, which exists as such. The typed pair.txt becomes PAIR.TXT,
// which does not, so Pair.txt wins over pair.txt because P (50h) sorts before p (70h), although
// pair.txt is what was typed.
TEST_F(Opening, TheExactSpellingWinsThenTheFirstInByteOrder) {
  write_file("BOTH.TXT", "exact\r\n");
  write_file("both.txt", "folded\r\n");
  write_file("pair.txt", "second\r\n");
  write_file("Pair.txt", "first\r\n");
  files.open_file("both.txt", FileMode::input, 1);
  files.open_file("pair.txt", FileMode::input, 2);
  EXPECT_EQ(files.read_line(1).bytes(), "exact");
  EXPECT_EQ(files.read_line(2).bytes(), "first");
}

TEST_F(Opening, AnOutputFileIsEmptiedAtOnceOrMadeWithTheNameAsGiven) {
  write_file("result.gpn", "old contents\r\n");
  files.open_file("result.gpn", FileMode::output, 1);
  // Read while the file is still open and unwritten, so the opening itself must have emptied it.
  EXPECT_EQ(contents_of("result.gpn"), "");
  EXPECT_FALSE(exists("RESULT.GPN"));

  files.open_file("fresh.gpn", FileMode::output, 2);
  EXPECT_TRUE(exists("FRESH.GPN"));
  EXPECT_FALSE(exists("fresh.gpn"));
}

// A link to no file makes the file it names, each link's target taken from its own directory.
TEST_F(Opening, AResultLinkedToNoFileMakesTheFileTheLinksName) {
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("sub/first", "OUT.GPN");
  // Taken from sub, this target is sub/second; taken from the working directory it would be a file
  // beside OUT.GPN.
  std::filesystem::create_symlink("second", "sub/first");
  files.open_file("out.gpn", FileMode::output, 2);
  files.write_text(2, "made");
  EXPECT_EQ(contents_of("sub/second"), "made");
  // The links must survive: the result is written through them and does not replace them.
  EXPECT_TRUE(std::filesystem::is_symlink("OUT.GPN"));
  EXPECT_TRUE(std::filesystem::is_symlink("sub/first"));
}

TEST_F(Opening, CyrillicNamesBecomeUtf8AndOnlyTheFirst255BytesCount) {
  // "Отчёт" in CP866; Cyrillic letters are not upper-cased.
  files.open_file("\x8E\xE2\xE7\xF1\xE2.txt", FileMode::output, 1);
  EXPECT_TRUE(exists("Отчёт.TXT"));

  // Of these 259 bytes the first 255 count, so the extension is lost and the name is 255 times L.
  const std::string long_name = std::string(255, 'l') + ".txt";
  files.open_file(long_name, FileMode::output, 2);
  EXPECT_TRUE(exists(std::string(255, 'L')));
}

TEST_F(Opening, ANameShorterThanFiveIsNoDevice) {
  // Without the colon this is four bytes long and makes a file; the test of closing below uses
  // "SCRN:" for the device.
  files.open_file("scrn", FileMode::output, 1);
  files.write_text(1, "x");
  EXPECT_EQ(contents_of("SCRN"), "x");
}

// The result may not be the open source, however it is named; the source stays untouched.
TEST_F(Opening, TheSourceIsRefusedAsResultUnderAnyName) {
  std::filesystem::create_directory("sub");
  write_file("src.gpn", "one\r\ntwo\r\n");
  std::filesystem::create_symlink("src.gpn", "link.gpn");
  std::filesystem::create_hard_link("src.gpn", "hard.gpn");
  files.open_file("SRC.GPN", FileMode::input, 1);
  // Reading one line first lets the later "two" prove that the refusals did not move the source's
  // position.
  EXPECT_EQ(files.read_line(1).bytes(), "one");
  const int descriptors = open_descriptors();
  // The hard link is a separate name for the same file, so comparing paths alone would not
  // recognise it.
  for (const char* name :
       {"src.gpn", "Src.Gpn", "./src.gpn", "sub/../src.gpn", "link.gpn", "hard.gpn"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(raised_code([&] { files.open_file(name, FileMode::output, 2); }), 75);
  }
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_EQ(contents_of("src.gpn"), "one\r\ntwo\r\n");
  EXPECT_EQ(files.read_line(1).bytes(), "two");
  // Number 2 is still free after six refusals, and a different file is accepted.
  files.open_file("other.gpn", FileMode::output, 2);
}

TEST_F(Opening, AllFilesCloseInTheOrderOfOpening) {
  write_file("a.txt", "a\r\n");
  // The numbers 5, 1, 4, 3, 2 run against the order of opening, so closing by number would show.
  files.open_file("a.txt", FileMode::input, 5);
  files.open_file("b.txt", FileMode::output, 1);
  files.open_file("COM1:9600,N,8,1", FileMode::output, 4);
  files.open_file("c.txt", FileMode::output, 3);
  files.open_file("SCRN:", FileMode::output, 2);
  const int descriptors = open_descriptors();

  files.close_all_files();
  ASSERT_EQ(dos.closed.size(), 3u);
  // Relies on later openings getting higher handles. Closing by number would take b.txt, c.txt,
  // a.txt, and the last comparison would fail.
  EXPECT_LT(dos.closed[0], dos.closed[1]);
  EXPECT_LT(dos.closed[1], dos.closed[2]);
  EXPECT_EQ(serial_ports.closed(),
            std::vector<host::FileHandle>{fakes::FakeSerialPorts::kFirstHandle});
  // Only the three disk files hold descriptors of this process; the serial port and the screen are
  // fakes.
  EXPECT_EQ(open_descriptors(), descriptors - 3);
  // Nothing is open any more: every number reads as not open, and may be opened again.
  EXPECT_EQ(raised_code([&] { files.read_line(5); }), 54);
  files.open_file("a.txt", FileMode::input, 5);
}

}  // namespace
}  // namespace services
