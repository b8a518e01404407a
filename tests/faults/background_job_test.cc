// A run stopped and continued in the background (`bg`) leaves the terminal to the shell: it
// draws nothing there, ends there without a byte to the terminal, and `fg` gives it its whole
// screen back. The source is a FIFO the test feeds, so that each step of the run waits for the
// test and no stop can come too late.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using e2e::dump;
using e2e::PtySession;

// The reader fills its block before it converts a line of it: each piece fed is a whole
// number of blocks of any size up to this.
constexpr std::size_t kPiece = 4096;

/// A FIFO source whose writer the test holds (read and write, so that neither open waits).
/// Made once the session is started, so that the stand-in shell holds no writer of its own.
class FedSource {
 public:
  explicit FedSource(const std::string& name) {
    if (::mkfifo(name.c_str(), 0666) == 0) {
      fd_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    }
  }
  ~FedSource() { finish(); }
  FedSource(const FedSource&) = delete;
  FedSource& operator=(const FedSource&) = delete;

  bool ready() const { return fd_ >= 0; }
  bool feed(const std::string& bytes) {
    fed_ += bytes;
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  /// The source ends once the run has read what was fed.
  void finish() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  const std::string& fed() const { return fed_; }

 private:
  int fd_ = -1;
  std::string fed_;
};

/// `head`, then data lines `<indent><station><values>` to exactly kPiece bytes, the last
/// station number widened to fill it.
std::string piece(const std::string& head, const std::string& indent, const std::string& values) {
  std::string text = head;
  const std::size_t shortest = indent.size() + 3 + values.size();
  for (int station = 100; kPiece - text.size() >= 2 * shortest; ++station) {
    text += indent + std::to_string(station) + values;
  }
  text += indent + std::string(kPiece - text.size() - indent.size() - values.size(), '9') + values;
  return text;
}

/// The result of these sources' lines: every value has three zeros behind its point.
std::string converted(std::string source) {
  for (std::size_t at = source.find(".000"); at != std::string::npos;
       at = source.find(".000", at + 4)) {
    source.replace(at, 4, "000.");
  }
  return source;
}

bool holds(const std::string& name, const std::string& text) {
  return TempDirectory::exists(name) &&
         TempDirectory::contents_of(name).find(text) != std::string::npos;
}

/// Stopped by `stop` and continued with the shell in the foreground, as `bg` does; its lines
/// written and, unless `mode_left`, its mode put back, as a shell does when its job stops.
/// What the run wrote before is all read: the length of the transcript then.
std::size_t stop_and_continue_in_the_background(PtySession& session, int stop,
                                                bool mode_left = false) {
  session.send_signal(stop);
  EXPECT_TRUE(session.wait_for_stop(kPatience));
  session.shell_takes_terminal();
  if (!mode_left) {
    session.set_modes(session.modes_before());
  }
  session.pump(std::chrono::milliseconds(0));
  const std::size_t written = session.transcript().size();
  session.scribble("\x1b[2J\x1b[H$ bg\r\n$ ");
  session.send_signal(SIGCONT);
  EXPECT_TRUE(session.wait_for_continue(kPatience));
  return written;
}

std::string bytes_after(const PtySession& session, std::size_t written) {
  return session.transcript().substr(written);
}

class ContinuedInTheBackground : public ::testing::TestWithParam<bool> {};

// genconv draws each header: in the background none reaches the terminal, and once the run is
// the foreground job again its first frame draws the whole screen over what the shell wrote.
// `fg` continues a job that was stopped again; one that runs it only gives the terminal.
TEST_P(ContinuedInTheBackground, DrawsNothingUntilFgAndThenTheWholeScreen) {
  const bool fg_continues = GetParam();
  fakes::TempDirectory directory;
  PtySession session({kGenconv});
  FedSource source("SRC.GEN");
  ASSERT_TRUE(source.ready());
  ASSERT_TRUE(source.feed(piece("ALPHA\r\n", "", " 1.000\r\n")));
  ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
  ASSERT_TRUE(session.wait_for_text(13, "ALPHA", kPatience)) << dump(session);

  const std::size_t written = stop_and_continue_in_the_background(session, SIGTSTP);
  ASSERT_TRUE(source.feed(piece("END\r\nBRAVO\r\n", "", " 2.000\r\n")));
  // The header was drawn, in the model, before its first line was converted.
  ASSERT_TRUE(session.pump_until([] { return holds("OUT.GEN", "100 2000."); }, kPatience));
  session.pump(std::chrono::milliseconds(0));
  EXPECT_EQ(bytes_after(session, written), "") << dump(session);
  EXPECT_TRUE(e2e::same_modes(session.modes(), session.modes_before()));

  session.shell_gives_terminal();
  if (fg_continues) {
    session.send_signal(SIGCONT);
  }
  ASSERT_TRUE(source.feed(piece("END\r\nCHARLIE\r\n", "", " 3.000\r\n")));
  ASSERT_TRUE(session.wait_for_text(13, "CHARLIE", kPatience)) << dump(session);
  EXPECT_FALSE(e2e::same_modes(session.modes(), session.modes_before())) << "not raw again";
  std::vector<std::string> screen(25);
  screen[0] = "Имя исходного файла ? src";
  screen[1] = "Имя результирующего файла ? out";
  screen[12] = std::string(19, ' ') + "CHARLIE";
  EXPECT_EQ(session.rows(1, 25), screen) << dump(session);

  ASSERT_TRUE(source.feed("END\r\nEND\r\n"));
  source.finish();
  EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(kPatience))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GEN"), converted(source.fed()));
  e2e::expect_terminal_left_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(Fg, ContinuedInTheBackground, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OfAStoppedJob" : "OfARunningJob");
                         });

struct EndingCase {
  const char* name;
  const std::string* program;
  const char* source;
  const char* result;
  std::string first;       // fed before the stop
  std::string rest;        // fed in the background: the run ends on it
  int stop;                // SIGTSTP, whose handler hands the terminal back, or SIGSTOP
  bool mode_left = false;  // the shell leaves the run's raw mode in force, which the run undoes
};

void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

class EndedInTheBackground : public ::testing::TestWithParam<EndingCase> {};

// The last frame, the message and its pause, the hand-back: none reaches the terminal, which
// the shell has, and the mode is the shell's at the end.
TEST_P(EndedInTheBackground, WritesNoByteToTheTerminal) {
  const EndingCase& c = GetParam();
  fakes::TempDirectory directory;
  PtySession session({*c.program});
  FedSource source(c.source);
  ASSERT_TRUE(source.ready());
  ASSERT_TRUE(source.feed(c.first));
  ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
  ASSERT_TRUE(session.pump_until([&] { return holds(c.result, "1000."); }, kPatience))
      << dump(session);

  const std::size_t written = stop_and_continue_in_the_background(session, c.stop, c.mode_left);
  ASSERT_TRUE(source.feed(c.rest));
  source.finish();
  const std::optional<int> status = session.wait_for_exit(kPatience);
  EXPECT_TRUE(e2e::exited_with_zero(status)) << dump(session);
  EXPECT_EQ(bytes_after(session, written), "") << dump(session);
  EXPECT_TRUE(e2e::same_modes(session.modes(), session.modes_before()));
  const std::string fed = source.fed();
  EXPECT_EQ(TempDirectory::contents_of(c.result), converted(fed.substr(0, fed.find("NOBLANK"))));
}

const std::string kGpnValues = "  1.000  2.000\r\n";

INSTANTIATE_TEST_SUITE_P(
    Endings, EndedInTheBackground,
    ::testing::Values(EndingCase{"GpnconvAtItsEnd", &kGpnconv, "SRC.GPN", "OUT.GPN",
                                 piece("", "  ", kGpnValues), "END\r\n", SIGTSTP},
                      // The message of line 10 is drawn, the pause made, the run ended.
                      EndingCase{"GpnconvWithItsMessage", &kGpnconv, "SRC.GPN", "OUT.GPN",
                                 piece("", "  ", kGpnValues), "NOBLANK\r\n", SIGTSTP},
                      EndingCase{"GenconvAtItsEnd", &kGenconv, "SRC.GEN", "OUT.GEN",
                                 piece("ALPHA\r\n", "", " 1.000\r\n"), "END\r\nEND\r\n", SIGTSTP},
                      // A header drawn in the background too; no handler saw the stop.
                      EndingCase{"GenconvStoppedBySigstop", &kGenconv, "SRC.GEN", "OUT.GEN",
                                 piece("ALPHA\r\n", "", " 1.000\r\n"),
                                 "END\r\nBRAVO\r\n201 2.000\r\nEND\r\nEND\r\n", SIGSTOP},
                      // The run's raw mode still in force: the run puts the saved one back.
                      EndingCase{"GpnconvStoppedBySigstopInRawMode", &kGpnconv, "SRC.GPN",
                                 "OUT.GPN", piece("", "  ", kGpnValues), "END\r\n", SIGSTOP, true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
