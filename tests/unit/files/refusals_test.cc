// Files that a result or a source may not be: a read-only file (for root too), a terminal
// behind a name, and a file that another run holds. Each is refused with 75 before anything is
// truncated or read.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 20s;
constexpr int kAccessDenied = 75;
constexpr uid_t kNobody = 65534;

using Refusals = FilesTest;

struct ModeCase {
  mode_t mode;
  bool read_only;  // no write permission bit at all
};

// As the user the tests run as (root in CI), and again as an unprivileged one when that is root.
TEST_F(Refusals, AResultWithNoWritePermissionBitIs75ForEveryUser) {
  const ModeCase cases[] = {
      {0444, true},  {0400, true},  {0555, true},  {0000, true},
      {0644, false}, {0200, false}, {0020, false}, {0002, false},
  };
  ::chmod(".", 0777);
  for (const bool as_nobody : {false, true}) {
    if (as_nobody && ::geteuid() != 0) {
      continue;
    }
    for (const ModeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << std::oct << c.mode << (as_nobody ? " as nobody" : ""));
      // An owner without the write bit is refused by the file system itself: only root, or
      // another user the bit is for, shows the rule.
      if (!c.read_only && ::geteuid() != 0) {
        continue;
      }
      std::filesystem::remove("RESULT.GPN");
      write_file("RESULT.GPN", "keep");
      ::chmod("RESULT.GPN", c.mode);
      const int code = exit_status_of_child([&] {
        if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
          return 255;
        }
        return raised_code([&] { files.open_file("result.gpn", FileMode::output, 2); });
      });
      if (c.read_only) {
        EXPECT_EQ(code, kAccessDenied);
        EXPECT_EQ(contents_of("RESULT.GPN"), "keep");
      } else if (!as_nobody) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(contents_of("RESULT.GPN"), "");
      }
    }
  }
}

// Made now, the file is this run's whatever mode the umask gives it.
TEST_F(Refusals, AResultMadeWithoutWriteBitsIsWritten) {
  const mode_t previous = ::umask(0777);
  files.open_file("fresh.gpn", FileMode::output, 2);
  ::umask(previous);
  files.write_text(2, "made");
  EXPECT_EQ(contents_of("FRESH.GPN"), "made");
}

/// A pseudo-terminal whose other side is linked as TTY.GPN.
class Terminal {
 public:
  Terminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      std::filesystem::create_symlink(::ptsname(master_), "TTY.GPN");
    }
  }
  ~Terminal() { ::close(master_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// Whatever reached the terminal.
  std::string shown() const {
    std::string bytes;
    pollfd readable{master_, POLLIN, 0};
    char buffer[64];
    while (::poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN) != 0) {
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) {
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }

 private:
  int master_;
};

TEST_F(Refusals, ATerminalNamedAsAFileIs75AsSourceAndAsResult) {
  Terminal terminal;
  ASSERT_TRUE(exists("TTY.GPN"));
  const int descriptors = open_descriptors();
  EXPECT_EQ(raised_code([&] { files.open_file("tty.gpn", FileMode::input, 1); }), kAccessDenied);
  EXPECT_EQ(raised_code([&] { files.open_file("tty.gpn", FileMode::output, 2); }), kAccessDenied);
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_EQ(terminal.shown(), "");
}

/// Another run with `name` open under `mode` as number 1, until the helper goes.
class OtherRun {
 public:
  OtherRun(Files& files, const std::string& name, FileMode mode)
      : process_([&] {
          files.open_file(name, mode, 1);
          if (mode == FileMode::output) {
            files.write_text(1, "first run");
          }
          opened_.give();
          ::pause();
          return 0;
        }) {}
  bool opened() { return opened_.wait(kPatience); }

 private:
  SignalPipe opened_;
  HelperProcess process_;
};

struct LockCase {
  const char* name;
  FileMode other;
  FileMode ours;
  bool refused;
};

void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.name;
}

class Locks : public FilesTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(Locks, AFileAnotherRunWritesOrAResultItReadsIs75) {
  const LockCase& c = GetParam();
  write_file("SHARED.GPN", "old\r\n");
  {
    OtherRun other(files, "shared.gpn", c.other);
    ASSERT_TRUE(other.opened());
    const std::string before = contents_of("SHARED.GPN");
    const int code = raised_code([&] { files.open_file("shared.gpn", c.ours, 2); });
    EXPECT_EQ(code, c.refused ? kAccessDenied : 0);
    EXPECT_EQ(contents_of("SHARED.GPN"), (c.refused || c.ours == FileMode::input) ? before : "");
    if (code == 0 && c.ours == FileMode::input) {
      EXPECT_EQ(files.read_line(2).bytes(), c.other == FileMode::input ? "old" : "first run");
    }
    files.close_all_files();
  }
  // Once the other run has ended, the file is free.
  files.open_file("shared.gpn", c.ours, 2);
}

INSTANTIATE_TEST_SUITE_P(
    OtherRuns, Locks,
    ::testing::Values(LockCase{"both_write", FileMode::output, FileMode::output, true},
                      LockCase{"result_is_its_source", FileMode::input, FileMode::output, true},
                      LockCase{"source_is_its_result", FileMode::output, FileMode::input, true},
                      LockCase{"both_read", FileMode::input, FileMode::input, false}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

}  // namespace
}  // namespace services
