// FIFOs named as files: an open never waits for ever for the other end (drive not ready after
// a few seconds), and one whose other end is there, or comes within the wait, works as a file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 20s;
constexpr int kDriveNotReady = 71;

/// What the writer of a source FIFO does; no writer at all when absent.
struct Writer {
  std::chrono::milliseconds before_open;   // after the source is being opened
  std::chrono::milliseconds before_bytes;  // holding it open and sending nothing
  std::string bytes;
};

struct SourceCase {
  const char* name;
  std::optional<Writer> writer;
  int open_code;                   // raised by the open, 0 for none
  std::vector<std::string> lines;  // read after a good open, then 62
};

void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << c.name;
}

class FifoSource : public FilesTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(FifoSource, IsReadAsAFileOrFailsAsDriveNotReady) {
  const SourceCase& c = GetParam();
  ASSERT_EQ(::mkfifo("PIPE.GPN", 0666), 0);
  std::optional<HelperProcess> writer;
  if (c.writer) {
    const Writer w = *c.writer;
    writer.emplace([w] {
      std::this_thread::sleep_for(w.before_open);
      const int fd = ::open("PIPE.GPN", O_WRONLY);  // waits for the reader
      std::this_thread::sleep_for(w.before_bytes);
      const bool sent =
          ::write(fd, w.bytes.data(), w.bytes.size()) == static_cast<ssize_t>(w.bytes.size());
      return fd >= 0 && sent ? 0 : 1;
    });
  }
  const int descriptors = open_descriptors();
  EXPECT_EQ(raised_code([&] { files.open_file("pipe.gpn", FileMode::input, 1); }), c.open_code);
  if (c.open_code != 0) {
    EXPECT_EQ(open_descriptors(), descriptors);
    return;
  }
  for (const std::string& line : c.lines) {
    EXPECT_EQ(files.read_line(1).bytes(), line);
  }
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
  EXPECT_EQ(writer->wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FifoSource,
    ::testing::Values(
        SourceCase{"no_writer", std::nullopt, kDriveNotReady, {}},
        SourceCase{"writer_at_once", Writer{0ms, 0ms, "one\r\ntwo\r\n"}, 0, {"one", "two"}},
        // Within the wait: the late writer is read whole, the first byte too.
        SourceCase{"writer_a_second_late", Writer{1000ms, 0ms, "one\r\ntwo"}, 0, {"one", "two"}},
        // A writer that has the FIFO open is there, however long it takes to send.
        SourceCase{"writer_silent_beyond_the_wait", Writer{0ms, 3500ms, "late\r\n"}, 0, {"late"}},
        SourceCase{"writer_sends_nothing", Writer{0ms, 0ms, ""}, 0, {}}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

using FifoResult = FilesTest;

TEST_F(FifoResult, NoReaderIs71AndNothingIsLeftOpen) {
  ASSERT_EQ(::mkfifo("PIPE.GPN", 0666), 0);
  const int descriptors = open_descriptors();
  EXPECT_EQ(raised_code([&] { files.open_file("pipe.gpn", FileMode::output, 2); }), kDriveNotReady);
  EXPECT_EQ(open_descriptors(), descriptors);
  // The number is free, and a plain result still opens.
  files.open_file("out.gpn", FileMode::output, 2);
}

TEST_F(FifoResult, AReaderThatComesWithinTheWaitGetsEveryLine) {
  ASSERT_EQ(::mkfifo("PIPE.GPN", 0666), 0);
  HelperProcess reader([] {
    std::this_thread::sleep_for(1000ms);
    const int fd = ::open("PIPE.GPN", O_RDONLY);
    std::string got;
    char buffer[64];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(count));
    }
    return got == "one\r\ntwo\r\n" ? 0 : 1;
  });
  files.open_file("pipe.gpn", FileMode::output, 2);
  files.write_text(2, "one");
  files.write_line_end(2);
  files.write_text(2, "two");
  files.write_line_end(2);
  files.close_all_files();
  EXPECT_EQ(reader.wait(), 0);
}

// The write after the reader has gone fails as another failure (51); the process is not killed.
TEST_F(FifoResult, AReaderThatLeavesMakesTheNextWriteFail) {
  ASSERT_EQ(::mkfifo("PIPE.GPN", 0666), 0);
  const int status = exit_status_of_child([&] {
    SignalPipe gone;
    HelperProcess reader([&] {
      ::close(::open("PIPE.GPN", O_RDONLY));
      gone.give();
      return 0;
    });
    files.open_file("pipe.gpn", FileMode::output, 2);
    if (!gone.wait(kPatience) || reader.wait() != 0) {
      return 2;
    }
    return raised_code([&] { files.write_text(2, "lost"); }) == 51 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace services
