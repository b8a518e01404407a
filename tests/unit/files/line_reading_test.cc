/*
 * Feeds exact byte sequences through real files to read_line and checks where each line stops. The
 * cases pin down these rules: a CR ends a line unless an LF stands before it in the same line, LFs
 * behind an ending CR are skipped, byte 1Ah ends the file, and a line is cut at 255 bytes. Reading
 * past the last line raises 62. Two further tests read several open files in turn and a FIFO that
 * is filled slowly, to show that position, line count and end belong to each file and not to a
 * single read.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

struct LineCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores.
  std::string name;
  std::string bytes;
  // Expected lines without their line ends; an empty list means that the very first read raises
  // 62.
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the case as
// a dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

// The TEST_F tests below share this fixture but run without a parameter, so they must not call
// GetParam.
class LineReading : public FilesTest, public ::testing::WithParamInterface<LineCase> {
 protected:
  // Reads through number 1, so the caller must have opened its file under that number.
  void expect_lines_then_end(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_EQ(std::string(files.read_line(1).bytes()), lines[i]);
    }
    // A surplus line would let this call succeed, so the check also proves that the list is
    // complete.
    EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
    // The end stays the end.
    EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
  }
};

TEST_P(LineReading, GivesTheLinesThenRaises62) {
  write_file("source.txt", GetParam().bytes);
  files.open_file("source.txt", FileMode::input, 1);
  expect_lines_then_end(GetParam().lines);
}

std::string repeated(std::string_view piece, int times) {
  std::string bytes;
  for (int i = 0; i < times; ++i) {
    bytes += piece;
  }
  return bytes;
}

// With no CR in it, only the length limit cuts this text: 320 bytes come back as 255 and 65.
const std::string kLfOnly = repeated("1234567\n", 40);  // 320 bytes
// Leaves room for exactly one more byte on the line, where the cases below put an LF, a CR or the
// mark.
const std::string k254(254, 'a');
const std::string k255(255, 'b');

// In "a\n\r\rb\r\n" the first CR follows an LF and is kept, while the second follows a CR and ends
// the line, giving "a\n\r" and "b". A CR right behind 255 bytes still belongs to the full line, so
// no empty line follows it; an LF there starts the next line. In the last case "v\r" and 253
// letters fill 255 bytes, so the LF is byte 256, the end of the second block, and the CR opens the
// third. The 253 letters, LF and CR make 255, which leaves "\nz" for the next line.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineReading,
    ::testing::Values(
        LineCase{"empty_file", "", {}},
        LineCase{"last_line_without_line_end", "one\r\ntwo", {"one", "two"}},
        LineCase{"cr_behind_lf_then_a_line_end", "a\n\r\rb\r\n", {"a\n\r", "b"}},
        LineCase{"mark_then_more_bytes", "one\r\ntwo\r\n\x1Athree\r\n", {"one", "two"}},
        LineCase{"mark_inside_a_line",
                 "ab\x1A"
                 "cd\r\n",
                 {"ab"}},
        LineCase{"mark_after_cr", "ab\r\x1A\n", {"ab"}},
        LineCase{"cr_lf_lf_is_one_line_end", "a\r\n\nb\r\n", {"a", "b"}},
        LineCase{"cr_lf_cr_lf_gives_empty_line", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"lone_cr_and_many_lf", "a\rb\r\n\n\n\n", {"a", "b"}},
        LineCase{"lf_cr_are_ordinary_bytes", "a\n\rb\r\n", {"a\n\rb"}},
        LineCase{"lf_only_file", kLfOnly, {kLfOnly.substr(0, 255), kLfOnly.substr(255)}},
        LineCase{"other_bytes_unchanged",
                 std::string("\t\0\x80\xAF\xFF\r\n", 7),
                 {std::string("\t\0\x80\xAF\xFF", 5)}},
        LineCase{"line_of_254", k254 + "\r\nz\r\n", {k254, "z"}},
        LineCase{"line_of_255", k255 + "\r\nz\r\n", {k255, "z"}},
        LineCase{"line_of_256", k255 + "c\r\nz\r\n", {k255, "c", "z"}},
        LineCase{"line_of_600",
                 std::string(600, 'd') + "\r\n",
                 {std::string(255, 'd'), std::string(255, 'd'), std::string(90, 'd')}},
        LineCase{"line_end_across_blocks",
                 std::string(127, 'e') + "\r\n\nf",
                 {std::string(127, 'e'), "f"}},
        LineCase{"lines_across_blocks",
                 std::string(200, 'g') + "\r\n" + std::string(200, 'h'),
                 {std::string(200, 'g'), std::string(200, 'h')}},
        LineCase{"exactly_one_block", std::string(128, 'i'), {std::string(128, 'i')}},
        // The mark found when its block is read ends the line it lies in, wherever the line began.
        LineCase{"mark_before_a_later_cr", "one\r\ntwo\x1A\r\nthree\r\n", {"one", "two"}},
        LineCase{"mark_in_a_later_block",
                 std::string(126, 'j') + "\r\nkl\x1Amn\r\n",
                 {std::string(126, 'j'), "kl"}},
        LineCase{"mark_in_a_line_across_blocks",
                 std::string(125, 'm') + "\r\nno\x1Ap\r\n",
                 {std::string(125, 'm'), "no"}},
        // At the 255th byte: an LF there is the line's last byte, and the CR behind it begins
        // the next line (an empty one) instead of ending this one.
        LineCase{"lf_as_255th_byte_then_cr_lf", k254 + "\n\r\nz\r\n", {k254 + "\n", "", "z"}},
        LineCase{"lf_as_255th_byte_then_cr_lf_mid_block",
                 "p\r\n" + k254 + "\n\r\nz\r\n",
                 {"p", k254 + "\n", "", "z"}},
        LineCase{"lf_as_255th_byte_then_lf_cr", k254 + "\n\n\r\nz\r\n", {k254 + "\n", "\n\r\nz"}},
        LineCase{"lf_as_255th_byte_then_mark", k254 + "\n\x1A", {k254 + "\n"}},
        LineCase{"lf_as_255th_byte_at_the_end", k254 + "\n", {k254 + "\n"}},
        LineCase{"cr_behind_lf_as_255th_byte",
                 k254.substr(1) + "\n\r\nz\r\n",
                 {k254.substr(1) + "\n\r", "\nz"}},
        LineCase{"cr_as_255th_byte", k254 + "\r\n\nz\r\n", {k254, "z"}},
        LineCase{"lf_behind_255_bytes", k255 + "\nz\r\n", {k255, "\nz"}},
        LineCase{"cr_lf_lf_behind_255_bytes", k255 + "\r\n\n\nz\r\n", {k255, "z"}},
        LineCase{"cr_cr_behind_255_bytes", k255 + "\r\rz\r\n", {k255, "", "z"}},
        LineCase{"lone_cr_behind_255_bytes_at_the_end", k255 + "\r", {k255}},
        LineCase{"mark_behind_255_bytes", k255 + "\x1Az\r\n", {k255}},
        LineCase{"mark_behind_255_bytes_and_cr", k255 + "\r\x1Az\r\n", {k255}},
        LineCase{"mark_as_255th_byte", k254 + "\x1Az\r\n", {k254}},
        // At the 128-byte block edges: the last byte of a block and the first of the next.
        LineCase{"cr_first_in_the_second_block",
                 std::string(128, 'q') + "\r\nz\r\n",
                 {std::string(128, 'q'), "z"}},
        LineCase{"lf_last_cr_first_in_a_block",
                 std::string(127, 'r') + "\n\rz\r\n",
                 {std::string(127, 'r') + "\n\rz"}},
        LineCase{"lf_last_in_a_block_cr_lf_behind",
                 std::string(127, 's') + "\n\r\nz\r\n",
                 {std::string(127, 's') + "\n\r\nz"}},
        LineCase{"mark_first_in_the_second_block",
                 std::string(128, 't') + "\x1A",
                 {std::string(128, 't')}},
        LineCase{"mark_first_in_the_third_block", k255 + "u\x1A", {k255, "u"}},
        LineCase{"lf_last_in_the_second_block_cr_as_255th_byte",
                 "v\r" + k254.substr(1) + "\n\r\nz\r\n",
                 {"v", k254.substr(1) + "\n\r", "\nz"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Each file goes on where it was, and counts its own lines, whichever file was read or opened
// between: the table of open files grows (and may move) under the one read last.
TEST_F(LineReading, EachFileGoesOnWhereItWasWhateverIsReadOrOpenedBetween) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
    std::string bytes;
    for (int line = 1; line <= 4; ++line) {
      bytes += std::string(name, 1) + std::to_string(line) + "\r\n";
    }
    write_file(name, bytes);
  }
  struct Step {
    const char* open;  // a file to open before reading, or none
    int16_t number;
    std::string line;
    // Lines read so far from this file alone, this one included.
    int32_t lines_read;
  };
  // The step that opens e.txt matters most: d.txt was read last, the table grows, and number 4
  // must still go on with "d2".
  const std::vector<Step> steps = {
      {"a.txt", 1, "a1", 1}, {nullptr, 1, "a2", 2}, {"b.txt", 2, "b1", 1}, {nullptr, 1, "a3", 3},
      {"c.txt", 3, "c1", 1}, {nullptr, 2, "b2", 2}, {"d.txt", 1, "a4", 4}, {nullptr, 4, "d1", 1},
      {"e.txt", 4, "d2", 2}, {nullptr, 5, "e1", 1}, {nullptr, 3, "c2", 2}, {nullptr, 5, "e2", 2},
  };
  // Numbers follow the order of opening, a.txt as 1 up to e.txt as 5; the numbers in the steps
  // depend on that.
  int16_t next_number = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.number) + " " + step.line);
    if (step.open != nullptr) {
      files.open_file(step.open, FileMode::input, next_number++);
    }
    EXPECT_EQ(std::string(files.read_line(step.number).bytes()), step.line);
    const std::optional<LineRead> last = files.last_line_read();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->number, step.number);
    EXPECT_EQ(last->line, step.lines_read);
  }
}

TEST_F(LineReading, AShortReadFromAPipeIsNotTheEnd) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const std::string line(60, 'p');
  // Three lines of 62 bytes make 186, more than one 128-byte block, sent as 37 pieces of 5 bytes
  // and one of 1.
  const std::string bytes = line + "\r\n" + line + "\r\n" + line + "\r\n";
  // The writer must run before the file is opened here, since opening one end of a FIFO normally
  // waits for the other.
  HelperProcess writer([&] {
    // A few bytes at a time, with pauses, so that every read comes back short. Ends itself
    // should the reader never come.
    ::alarm(10);
    const int fd = ::open("pipe", O_WRONLY);
    for (std::size_t at = 0; at < bytes.size(); at += 5) {
      // If the open failed, fd is -1, this write fails too and the child exits with 1.
      if (::write(fd, bytes.data() + at, std::min<std::size_t>(5, bytes.size() - at)) < 0) {
        return 1;
      }
      ::usleep(1000);
    }
    // The child's exit closes its end of the FIFO, and only that gives the reader a true end of
    // file.
    return 0;
  });
  // Without a writer the open below could wait forever.
  ASSERT_TRUE(writer.started());
  files.open_file("pipe", FileMode::input, 1);
  expect_lines_then_end({line, line, line});
  // A writer stopped by its alarm would give -1 here, and a failed write 1.
  EXPECT_EQ(writer.wait(), 0);
}

}  // namespace
}  // namespace services
