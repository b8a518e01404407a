/*
 * Writes text and line ends to numbered files, then compares the requests recorded in dos.writes
 * and the bytes on disk with what was asked. A number has to be opened for output before it is
 * written; other uses raise 54, and a write that does not fit raises 61.
 */
#include <sys/resource.h>

#include <string>

#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using Writing = FilesTest;

TEST_F(Writing, EachWriteIsOneRequestAndInTheFileAtOnce) {
  files.open_file("out.txt", FileMode::output, 2);
  files.write_text(2, "  A");
  EXPECT_EQ(contents_of("OUT.TXT"), "  A");
  // An empty text makes no request: writes ends up with two entries, not three.
  files.write_text(2, "");
  files.write_line_end(2);
  EXPECT_EQ(contents_of("OUT.TXT"), "  A\r\n");
  EXPECT_EQ(dos.writes, (std::vector<std::string>{"  A", "\r\n"}));
}

TEST_F(Writing, AWrongNumberOrDirectionIs54) {
  write_file("in.txt", "line\r\n");
  files.open_file("in.txt", FileMode::input, 1);
  files.open_file("out.txt", FileMode::output, 2);
  EXPECT_EQ(raised_code([&] { files.write_text(1, "x"); }), 54);
  EXPECT_EQ(raised_code([&] { files.write_line_end(1); }), 54);
  EXPECT_EQ(raised_code([&] { files.read_line(2); }), 54);
  EXPECT_EQ(raised_code([&] { files.write_text(3, "x"); }), 54);
  EXPECT_EQ(raised_code([&] { files.write_line_end(-1); }), 54);
  EXPECT_EQ(raised_code([&] { files.read_line(3); }), 54);
  EXPECT_TRUE(dos.writes.empty());
  EXPECT_EQ(contents_of("in.txt"), "line\r\n");
}

// A file-size limit stands in for a full disk; it is set in a child, so that the test process
// keeps writing freely.
TEST_F(Writing, AFullDiskIs61AndWhatWasWrittenStays) {
  const std::string first(60, 'a');
  const std::string second(60, 'b');
  files.open_file("full.txt", FileMode::output, 2);
  // The file is opened before the child starts, so the limit meets only the writes.
  const int status = exit_status_of_child([&] {
    const rlimit limit{100, 100};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    // Braced initializers run in order: 60 bytes fit under 100, the next 60 stop after 40, and the
    // line end finds no room.
    const int codes[] = {
        raised_code([&] { files.write_text(2, first); }),
        raised_code([&] { files.write_text(2, second); }),
        raised_code([&] { files.write_line_end(2); }),
    };
    return codes[0] == 0 && codes[1] == 61 && codes[2] == 61 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(contents_of("FULL.TXT"), first + second.substr(0, 40));
}

}  // namespace
}  // namespace services
