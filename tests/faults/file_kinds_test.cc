// What a Linux machine can put behind a name, met by the real programs in a real terminal: a
// read-only result under root, FIFOs without their other end or whose reader leaves, the
// terminal itself, a result another run is writing, a name typed in Cyrillic capitals. Each run
// ends by itself with its report or its result, the source as it was and the terminal as found.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpnconv/gpn_converter.h"
#include "tests/faults/program_session.h"
#include "tests/support/child_process.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/program_rig.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using e2e::dump;

/// Data lines enough for several 128-byte reads, then the end marker.
std::string long_source() {
  std::string source;
  for (int i = 0; i < 20; ++i) {
    source += "  10" + std::to_string(10 + i) + "  12.345  -3.25" + std::to_string(i) + "\r\n";
  }
  return source + "END\r\n";
}

/// What gpnconv makes of `source`, converted in-process in a directory of its own.
std::string converted(const std::string& source) {
  fakes::ProgramRig rig;
  return rig.convert<gpnconv::GpnConverter>(source, ".GPN");
}

/// The one report on the screen, or a description of what is there instead.
std::string report_on(const e2e::PtySession& session) {
  const std::vector<int> rows = report_rows(session);
  if (rows.size() != 1) {
    return std::to_string(rows.size()) + " reports\n" + dump(session);
  }
  return session.rows(rows[0], rows[0]).front();
}

/// gpnconv in a terminal, the names typed; ends when the program has.
struct ProgramRun {
  explicit ProgramRun(std::string_view source, std::string_view result) : session({kGpnconv}) {
    typed = e2e::type_names(session, source, result, kPatience);
  }
  bool ended() {
    status = session.wait_for_exit(kPatience);
    return e2e::exited_with_zero(status);
  }
  e2e::PtySession session;
  bool typed = false;
  std::optional<int> status;
};

class FileKinds : public ::testing::Test {
 protected:
  fakes::TempDirectory directory;
  const std::string source = long_source();
};

// Root may write any file; the read-only rule holds for it all the same.
TEST_F(FileKinds, AReadOnlyResultIs75ForRootTooAndKeepsItsContents) {
  TempDirectory::write_file("SRC.GPN", source);
  TempDirectory::write_file("OUT.GPN", "old contents\r\n");
  ::chmod("OUT.GPN", 0444);
  ProgramRun run("src", "out");
  ASSERT_TRUE(run.typed) << dump(run.session);
  EXPECT_TRUE(run.ended()) << dump(run.session);
  EXPECT_EQ(report_on(run.session), fakes::ProgramRig::report_text(0, 75));
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), "old contents\r\n");
  EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), source);
  e2e::expect_terminal_left_as_found(run.session);
}

// Keys typed meanwhile are not read: they stay for the shell.
TEST_F(FileKinds, ASourceFifoWithNoWriterEndsWith71AndKeepsTheKeys) {
  ASSERT_EQ(::mkfifo("SRC.GPN", 0666), 0);
  ProgramRun run("src", "out");
  ASSERT_TRUE(run.typed) << dump(run.session);
  run.session.type("q");
  EXPECT_TRUE(run.ended()) << dump(run.session);
  EXPECT_EQ(report_on(run.session), fakes::ProgramRig::report_text(0, 71));
  EXPECT_FALSE(TempDirectory::exists("OUT.GPN"));
  EXPECT_EQ(run.session.unread_input(), "q");
  e2e::expect_terminal_left_as_found(run.session);
}

TEST_F(FileKinds, AResultFifoWithNoReaderEndsWith71) {
  TempDirectory::write_file("SRC.GPN", source);
  ASSERT_EQ(::mkfifo("OUT.GPN", 0666), 0);
  ProgramRun run("src", "out");
  ASSERT_TRUE(run.typed) << dump(run.session);
  EXPECT_TRUE(run.ended()) << dump(run.session);
  EXPECT_EQ(report_on(run.session), fakes::ProgramRig::report_text(0, 71));
  EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), source);
  e2e::expect_terminal_left_as_found(run.session);
}

// An end marker that would turn on mouse reports, were it written to the terminal raw.
TEST_F(FileKinds, TheTerminalBehindANameIs75AndGetsNoByteOfTheFile) {
  const std::string hostile = "END \x1b[?1000h\x1b[2J\r\n";
  TempDirectory::write_file("SRC.GPN", hostile);
  fs::create_symlink("/dev/tty", "TTY.GPN");
  for (const auto& [source_name, result_name] :
       {std::pair{"src", "tty"}, std::pair{"tty", "out"}}) {
    SCOPED_TRACE(source_name);
    ProgramRun run(source_name, result_name);
    ASSERT_TRUE(run.typed) << dump(run.session);
    EXPECT_TRUE(run.ended()) << dump(run.session);
    EXPECT_EQ(report_on(run.session), fakes::ProgramRig::report_text(0, 75));
    EXPECT_EQ(run.session.transcript().find("\x1b[?1000h"), std::string::npos);
    e2e::expect_terminal_left_as_found(run.session);
  }
  EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), hostile);
  EXPECT_FALSE(TempDirectory::exists("OUT.GPN"));
}

/// A FIFO whose writer is this test: what it writes, the reader gets when it asks. The writer
/// is opened once the program is running, so that no process the test starts for a program
/// keeps it, and closing it is the end of the file.
class FedFifo {
 public:
  explicit FedFifo(const std::string& path) : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0666) == 0;
  }
  ~FedFifo() { close(); }
  FedFifo(const FedFifo&) = delete;
  FedFifo& operator=(const FedFifo&) = delete;

  /// Read and write, so that the open does not wait for the program.
  bool open() {
    fd_ = made_ ? ::open(path_.c_str(), O_RDWR | O_CLOEXEC) : -1;
    return fd_ >= 0;
  }
  bool feed(std::string_view bytes) {
    return fd_ >= 0 &&
           ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  std::string path_;
  bool made_ = false;
  int fd_ = -1;
};

/// The first `count` lines of `lines`, each with its CR LF.
std::string first_lines(const std::string& lines, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    end = lines.find("\r\n", end) + 2;
  }
  return lines.substr(0, end);
}

/// How many lines of `source` a run has converted when it waits for the block behind the
/// first `blocks` of 128 bytes: those whose line end and the byte behind it lie within them.
std::size_t lines_within_blocks(const std::string& source, std::size_t blocks) {
  const std::size_t read = blocks * 128;
  std::size_t count = 0;
  for (std::size_t at = source.find("\r\n"); at != std::string::npos && at + 2 < read;
       at = source.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

// The first run is stopped half-way by its source, a FIFO fed in two parts; the second run,
// with the same result, is refused and truncates nothing; the first then ends with its whole
// result.
TEST_F(FileKinds, AResultThatAnotherRunIsWritingIs75) {
  FedFifo first_source("FIRST.GPN");
  TempDirectory::write_file("SECOND.GPN", source);
  ProgramRun first("first", "out");
  ASSERT_TRUE(first.typed) << dump(first.session);
  // Two whole blocks and part of a third, which the first run then waits for.
  const std::size_t half = 300;
  ASSERT_TRUE(first_source.open() && first_source.feed(source.substr(0, half)));
  const std::string written_by_first =
      first_lines(converted(source), lines_within_blocks(source, half / 128));
  ASSERT_GT(written_by_first.size(), 0u);
  ASSERT_TRUE(first.session.pump_until(
      [&] { return TempDirectory::contents_of("OUT.GPN") == written_by_first; }, kPatience))
      << TempDirectory::contents_of("OUT.GPN");

  ProgramRun second("second", "out");
  ASSERT_TRUE(second.typed) << dump(second.session);
  EXPECT_TRUE(second.ended()) << dump(second.session);
  EXPECT_EQ(report_on(second.session), fakes::ProgramRig::report_text(0, 75));
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), written_by_first);
  e2e::expect_terminal_left_as_found(second.session);

  ASSERT_TRUE(first_source.feed(source.substr(half)));
  first_source.close();
  EXPECT_TRUE(first.ended()) << dump(first.session);
  EXPECT_TRUE(report_rows(first.session).empty()) << dump(first.session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), converted(source));
  EXPECT_EQ(TempDirectory::contents_of("SECOND.GPN"), source);
}

// The reader of the result leaves before the first line is written: the write fails with 51
// on the line that copies the end marker, and the program ends as usual, not killed.
TEST_F(FileKinds, AResultFifoWhoseReaderLeavesEndsWithAWriteError) {
  // One line longer than the first read, so that nothing is written before all of it is fed.
  const std::string end_line = "END" + std::string(197, '=') + "\r\n";
  FedFifo fed_source("SRC.GPN");
  ASSERT_EQ(::mkfifo("OUT.GPN", 0666), 0);
  ProgramRun run("src", "out");
  ASSERT_TRUE(run.typed) << dump(run.session);
  ASSERT_TRUE(fed_source.open() && fed_source.feed(end_line.substr(0, 128)));
  // The program opens the result within its wait for a reader.
  const int reader = ::open("OUT.GPN", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // A read gives 0 while no writer has the FIFO open, EAGAIN once the program has.
  const bool opened = run.session.pump_until(
      [&] {
        char byte;
        return ::read(reader, &byte, 1) < 0 && errno == EAGAIN;
      },
      kPatience);
  ::close(reader);
  ASSERT_TRUE(opened) << dump(run.session);
  ASSERT_TRUE(fed_source.feed(end_line.substr(128)));
  fed_source.close();
  EXPECT_TRUE(run.ended()) << dump(run.session);
  EXPECT_EQ(report_on(run.session), fakes::ProgramRig::report_text(55, 51));
  e2e::expect_terminal_left_as_found(run.session);
}

// Typed in the terminal as UTF-8 and taken as CP866 capitals; the file was made in small letters.
TEST_F(FileKinds, ANameTypedInCyrillicCapitalsFindsTheFileInSmallLetters) {
  TempDirectory::write_file("съёмка.GPN", source);
  ProgramRun run("СЪЁМКА", "итог");
  ASSERT_TRUE(run.typed) << dump(run.session);
  EXPECT_TRUE(run.ended()) << dump(run.session);
  EXPECT_TRUE(report_rows(run.session).empty()) << dump(run.session);
  EXPECT_EQ(TempDirectory::contents_of("итог.GPN"), converted(source));
  EXPECT_EQ(TempDirectory::contents_of("съёмка.GPN"), source);
  e2e::expect_terminal_left_as_found(run.session);
}

/// A limit a run is put under, set in the run's directory `here`; false when it cannot be set.
using Limit = std::function<bool(const std::string& here)>;

/// Runs gpnconv in-process in a child, from "src" to "out", its source written as
/// `source_file` before `limit` is set; nothing when the screen shows the report of `line` and
/// `code`, the source is unchanged and no result was made, else what went wrong. The child's
/// directory is made in the working directory, which the test removes afterwards: whatever
/// the limit leaves (a mount in the child's namespace hides files from the child's own
/// removal) and however the child ends, nothing stays behind.
std::string run_limited_in_child(const std::string& source, const std::string& source_file,
                                 const Limit& limit, int line, int code) {
  const std::string here = fs::current_path();
  return fakes::in_child(
      [&] {
        ::setenv("TMPDIR", here.c_str(), 1);
        fakes::ProgramRig rig;
        TempDirectory::write_file(source_file, source);
        rlimit descriptors;
        ::getrlimit(RLIMIT_NOFILE, &descriptors);
        // A whole run first: a sanitizer checks an object's type at its first call, with
        // descriptors of its own.
        rig.run<gpnconv::GpnConverter>("src", "warm");
        std::filesystem::remove("WARM.GPN");
        if (!limit(rig.directory.path())) {
          return std::string("cannot be limited");
        }
        rig.run<gpnconv::GpnConverter>("src", "out");
        if (::setrlimit(RLIMIT_NOFILE, &descriptors) != 0) {  // to look at the files
          return std::string("limit kept ") + std::to_string(errno);
        }
        std::string wrong;
        const std::string report = fakes::ProgramRig::report_text(line, code);
        bool reported = false;
        for (int row = 1; row <= 25; ++row) {
          reported = reported || rig.report_on_row(row) == report;
        }
        if (!reported) {
          wrong += "no report \"" + report + "\"; ";
        }
        if (TempDirectory::contents_of(source_file) != source) {
          wrong += "the source changed; ";
        }
        if (TempDirectory::exists("OUT.GPN")) {
          wrong += "a result was made; ";
        }
        return wrong.empty() ? wrong : wrong + "screen:\n" + rig.screen();
      },
      kPatience);
}

// The source exists only in small letters: the lookup must read the directory, and cannot.
TEST_F(FileKinds, ALookupWithNoDescriptorLeftIs67NotAMissingFile) {
  const Limit no_descriptor_left = [](const std::string&) {
    return fakes::leave_no_descriptor_free();
  };
  EXPECT_EQ(run_limited_in_child(source, "src.gpn", no_descriptor_left, 0, 67), "");
}

// A file system with room for its root and one file, the source. A mount needs root and a
// mount namespace of the child's own.
TEST_F(FileKinds, AResultWithNoRoomToBeMadeIs61) {
  const Limit one_file_only = [](const std::string& here) {
    const std::string kept = TempDirectory::contents_of("SRC.GPN");
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0 ||
        ::chdir(here.c_str()) != 0) {
      return false;
    }
    TempDirectory::write_file("SRC.GPN", kept);
    return TempDirectory::contents_of("SRC.GPN") == kept;
  };
  const std::string said = run_limited_in_child(source, "SRC.GPN", one_file_only, 0, 61);
  if (said == "cannot be limited") {
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root and mount namespaces)";
  }
  EXPECT_EQ(said, "");
}

// A directory bind-mounted read-only in a mount namespace of the child's own: the result
// there is write-protected. The mount goes before the child does, so the run's directory can
// be removed. Mounting needs root.
TEST_F(FileKinds, AResultOnAReadOnlyFileSystemIs70) {
  const std::string said = fakes::in_child(
      [&] {
        fakes::ProgramRig rig;
        TempDirectory::write_file("SRC.GPN", source);
        fs::create_directory("ro");
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("ro", "ro", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, "ro", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
          return std::string("cannot mount");
        }
        rig.run<gpnconv::GpnConverter>("src", "ro/out");
        bool reported = false;
        for (int row = 1; row <= 25; ++row) {
          reported = reported || rig.report_on_row(row) == fakes::ProgramRig::report_text(0, 70);
        }
        ::umount2("ro", MNT_DETACH);
        return reported ? std::string() : "no report of 70:\n" + rig.screen();
      },
      kPatience);
  if (said == "cannot mount") {
    GTEST_SKIP() << "no read-only bind mount can be made here (needs root and mount namespaces)";
  }
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace faults
