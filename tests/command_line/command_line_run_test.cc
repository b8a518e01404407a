// Both programs started as a script starts them: in a session with no controlling terminal,
// standard input on /dev/null unless it is the source, the names on the command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/pty_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace command_line_test {
namespace {

using fakes::Ended;
using fakes::run_without_terminal;
using fakes::Start;
using fakes::TempDirectory;
using faults::kGenconv;
using faults::kGpnconv;

// Only the middle of the message: the tests put the program and the file name before it, and the
// source line and the report's numbers after it.
const std::string kDiskFull =
    "error 61: the disk is full (or a file-size limit is reached) while the result is written";
const std::string kNoEndMarker =
    "error 62: the source ends before the end marker that ends the run";
// Ends with its own newline, unlike the two texts above, so it has to stand last in an expected
// message.
const std::string kMessage =
    "check the source file: a data line has no blank from its third character on (the screen "
    "shows the message of line 10)\n";

// EXAMPLES_DIR comes from the build. The tests call this after making their temporary directory,
// and pass on file names that are relative to it.
std::string example(const std::string& name) {
  return fakes::TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

// The interactive program under a terminal, the names typed: the result it wrote.
std::string interactive_result(const std::string& program, const std::string& source_name,
                               const std::string& result_file) {
  // Started without arguments, the program opens its dialogue. The checks below do not stop the
  // function: if the dialogue fails, the result file is still read, and the caller's comparison
  // fails as well.
  e2e::PtySession session({program});
  EXPECT_TRUE(e2e::type_names(session, source_name, "dialogue", faults::kPatience));
  EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(faults::kPatience)));
  return fakes::TempDirectory::contents_of(result_file);
}

// Each program converts one example twice in the same directory, first by names on the command
// line and then through the dialogue. The first result must equal the stored conversion and the
// second must equal the first.
TEST(CommandLine, ConvertsTheExamplesAsTheDialogueDoesWithNoTerminal) {
  struct {
    // Held by reference, so it must be bound to a string that outlives the table, as the two
    // program paths do.
    const std::string& program;
    const char* source;
    const char* converted;
    // The file the dialogue makes of the typed name "dialogue": upper case, with the extension
    // that belongs to the program. The command line does no such thing to a name.
    const char* dialogue_result;
  } const cases[] = {{kGpnconv, "SURVEY.GPN", "SURVEY-CONVERTED.GPN", "DIALOGUE.GPN"},
                     {kGenconv, "STATIONS.GEN", "STATIONS-CONVERTED.GEN", "DIALOGUE.GEN"}};
  for (const auto& c : cases) {
    TempDirectory directory;
    fakes::TempDirectory::write_file(c.source, example(c.source));
    // The blank in the result name shows that one argument is one name, used as it stands with no
    // extension added.
    const Ended ended = run_without_terminal({c.program, c.source, "converted listing"});
    EXPECT_EQ(ended.status, 0) << ended.error_output;
    EXPECT_EQ(ended.output, "");
    EXPECT_EQ(ended.error_output, "");
    EXPECT_EQ(fakes::TempDirectory::contents_of("converted listing"), example(c.converted))
        << c.source;
    // The dialogue is given the bare name: "SURVEY.GPN" is typed as "SURVEY", and the extension is
    // left for the program to supply.
    const std::string typed = std::filesystem::path(c.source).stem();
    EXPECT_EQ(interactive_result(c.program, typed, c.dialogue_result),
              fakes::TempDirectory::contents_of("converted listing"))
        << c.source;
  }
}

TEST(CommandLine, StandardInputAndOutputByDash) {
  TempDirectory directory;
  fakes::TempDirectory::write_file("survey", example("SURVEY.GPN"));
  // The file is opened for the program before it starts, so the program sees two dashes and never
  // the name "survey".
  const Ended ended = run_without_terminal({kGpnconv, "-", "-"}, Start().input_from("survey"));
  EXPECT_EQ(ended.status, 0) << ended.error_output;
  EXPECT_EQ(ended.output, example("SURVEY-CONVERTED.GPN"));
  EXPECT_EQ(ended.error_output, "");
  // Only the result on standard output: the header lines genconv shows go nowhere.
  fakes::TempDirectory::write_file("stations", example("STATIONS.GEN"));
  const Ended gen = run_without_terminal({kGenconv, "stations", "-"});
  EXPECT_EQ(gen.status, 0) << gen.error_output;
  EXPECT_EQ(gen.output, example("STATIONS-CONVERTED.GEN"));
}

// How a case is started: as a script starts it, or from a terminal (its controlling terminal,
// standard input and output on /dev/null unless the command line redirects them).
enum class Way { script, terminal };

// The cases fill this by position, so the order of the fields matters. The last two have defaults
// and may be left out, but a case that needs a preparation must also spell out its way of
// starting.
struct EndingCase {
  // Shown by PrintTo when a case fails. It takes no part in the run.
  const char* what;
  // A reference: bind it to a string that lives as long as the registered cases, never to a
  // temporary.
  const std::string& program;
  std::string source;
  // At least one entry is needed, because the test looks at the first. If that is "sh", the second
  // is the script.
  std::vector<std::string> names;  // after the program; "sh -c" scripts get it as $0
  int status;
  // The whole of standard error, with the program's name in front and the newline at the end;
  // empty for a run that succeeds.
  std::string error_line;
  // Empty also stands for a file that was never made: the case with the result "no/out" leaves no
  // "out" and expects "" here. The check therefore cannot tell a missing file from an empty one.
  std::string result;  // what "out" then holds
  Way way = Way::script;
  // Runs in the case's directory once "src" and "dir" are there and before the program starts, so
  // it can add to them or put an older "out" in place.
  std::function<void()> prepare = [] {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndingCase. Without it a failure would print the bytes of the structure.
void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.what;
}

class Ending : public testing::TestWithParam<EndingCase> {};

// Sets up "src", "dir" and what the case prepares, builds the argument list, starts the program in
// one of two ways and reduces both to a status and an error text. The checks at the end are then
// the same for both.
TEST_P(Ending, GivesItsStatusAndOneLine) {
  const EndingCase& c = GetParam();
  TempDirectory directory;
  // Written also for the cases that name another source, since the last check compares it
  // whichever names were given.
  fakes::TempDirectory::write_file("src", c.source);
  std::filesystem::create_directory("dir");
  // A failed ASSERT in a preparation leaves only that function. The run still follows, and its own
  // checks may then fail too.
  c.prepare();
  std::vector<std::string> argv;
  if (c.names.front() == "sh") {
    // After "sh -c SCRIPT" the next argument becomes $0, so the script can start the program
    // without its path being quoted into the text. The scripts use exec, which puts the program in
    // the shell's place: the status is the program's own.
    argv = {"/bin/sh", "-c", c.names[1], c.program};
  } else {
    argv = {c.program};
    argv.insert(argv.end(), c.names.begin(), c.names.end());
  }
  std::string error_output;
  // Empty until one of the two branches sets it, and an empty optional equals no expected status.
  std::optional<int> status;
  if (c.way == Way::script) {
    const Ended ended = run_without_terminal(argv);
    EXPECT_EQ(ended.output, "");
    error_output = ended.error_output;
    status = ended.status;
  } else {
    e2e::PtySession session(argv);
    const std::optional<int> waited = session.wait_for_exit(faults::kPatience);
    // No value means that the patience ran out. A program ended by a signal is stopped here too,
    // because WEXITSTATUS has a meaning only after WIFEXITED.
    ASSERT_TRUE(waited && WIFEXITED(*waited));
    status = WEXITSTATUS(*waited);
    // The session keeps standard error apart from what reaches the terminal, so the message can be
    // compared exactly while the transcript must be empty.
    error_output = session.error_output();
    EXPECT_EQ(session.transcript(), "") << "nothing reaches the terminal";
  }
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(error_output, c.error_line);
  // For a refused result this shows that an older file kept its text: the cases that prepare "out"
  // with "kept" expect "kept" here.
  EXPECT_EQ(fakes::TempDirectory::contents_of("out"), c.result);
  EXPECT_EQ(fakes::TempDirectory::contents_of("src"), c.source) << "the source is never touched";
}

// Holds a lock on "out" as a run that reads it does, until the test process ends the case.
void held_by_another_run() {
  fakes::TempDirectory::write_file("out", "kept");
  // Static because the lock must outlast this function: flock belongs to the open file, and the
  // program under test starts only after the return.
  static int held = -1;
  // A second call in one process, as when the tests are repeated, would otherwise leave the
  // earlier file open and locked.
  if (held >= 0) {
    ::close(held);
  }
  // Closed on exec, so that the program started next does not inherit the descriptor that holds
  // the lock. Opening for reading is enough, since flock does not ask for write access.
  held = ::open("out", O_RDONLY | O_CLOEXEC);
  // A shared lock is enough to refuse a writer, which needs an exclusive one. A failed open is
  // caught here as well, because flock on -1 fails.
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
}

const std::string kOneLine = "  1  2.5000  3\r\nEND\r\n";
// 300 characters, above the 255 bytes that common Linux file systems allow for one part of a path.
const std::string kLongName(300, 'a');

// Each link points to the other, so following either never reaches a file. A link may be made
// before its target exists, which lets the first call succeed.
void symbolic_links_in_a_loop() {
  ASSERT_EQ(::symlink("loop2", "loop"), 0);
  ASSERT_EQ(::symlink("loop", "loop2"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Ending,
    testing::Values(
        EndingCase{"a result in a missing directory",
                   kGpnconv,
                   "END\r\n",
                   {"src", "no/out"},
                   1,
                   "gpnconv: no/out: error 76: the path of a name does not exist (the report "
                   "shows 0 76)\n",
                   ""},
        EndingCase{"a file named as a directory, as source",
                   kGpnconv,
                   "END\r\n",
                   {"src/", "out"},
                   1,
                   "gpnconv: src/: error 76: the path of a name does not exist: it names a "
                   "file as a directory (the report shows 0 76)\n",
                   ""},
        EndingCase{"a file named as a directory in another case, as source",
                   kGpnconv,
                   "END\r\n",
                   {"SRC/", "out"},
                   1,
                   "gpnconv: SRC/: error 76: the path of a name does not exist: it names a "
                   "file as a directory (the report shows 0 76)\n",
                   ""},
        EndingCase{"a file named as a directory, as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "out/"},
                   1,
                   "gpnconv: out/: error 76: the path of a name does not exist: it names a "
                   "file as a directory (the report shows 0 76)\n",
                   "kept",
                   Way::script,
                   [] { fakes::TempDirectory::write_file("out", "kept"); }},
        EndingCase{"a missing name named as a directory, as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "out/"},
                   1,
                   "gpnconv: out/: error 76: the path of a name does not exist (the report "
                   "shows 0 76)\n",
                   ""},
        EndingCase{"a directory named with a slash, as source",
                   kGpnconv,
                   "END\r\n",
                   {"dir/", "out"},
                   1,
                   "gpnconv: dir/: error 75: access denied: it is a directory (the report shows "
                   "0 75)\n",
                   ""},
        EndingCase{"a directory named with a slash, as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "dir/"},
                   1,
                   "gpnconv: dir/: error 75: access denied: it is a directory (the report shows "
                   "0 75)\n",
                   ""},
        EndingCase{
            "/dev/full as result names the result",
            kGpnconv,
            kOneLine,
            {"src", "/dev/full"},
            1,
            "gpnconv: /dev/full: " + kDiskFull + " (at source line 1; the report shows 1 61)\n",
            ""},
        EndingCase{"a directory as source",
                   kGpnconv,
                   "END\r\n",
                   {"dir", "out"},
                   1,
                   "gpnconv: dir: error 75: access denied: it is a directory (the report shows 0 "
                   "75)\n",
                   ""},
        EndingCase{"a directory as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "dir"},
                   1,
                   "gpnconv: dir: error 75: access denied: it is a directory (the report shows 0 "
                   "75)\n",
                   ""},
        EndingCase{"the result is the source",
                   kGpnconv,
                   "END\r\n",
                   {"src", "src"},
                   1,
                   "gpnconv: src: error 75: access denied: it is the source file itself (the "
                   "report shows 0 75)\n",
                   ""},
        EndingCase{"the result is the source by another path",
                   kGpnconv,
                   "END\r\n",
                   {"src", "dir/../src"},
                   1,
                   "gpnconv: dir/../src: error 75: access denied: it is the source file itself "
                   "(the report shows 0 75)\n",
                   ""},
        EndingCase{"a read-only result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "out"},
                   1,
                   "gpnconv: out: error 75: access denied: it is read-only (the report shows 0 "
                   "75)\n",
                   "kept",
                   Way::script,
                   [] {
                     // Written before the mode is changed, because an ordinary user could not open
                     // a 0444 file for writing afterwards.
                     fakes::TempDirectory::write_file("out", "kept");
                     ::chmod("out", 0444);
                   }},
        EndingCase{"a result another run holds",
                   kGpnconv,
                   "END\r\n",
                   {"src", "out"},
                   1,
                   "gpnconv: out: error 75: access denied: another run is reading or writing it "
                   "(the report shows 0 75)\n",
                   "kept",
                   Way::script,
                   held_by_another_run},
        EndingCase{"a terminal named as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "/dev/tty"},
                   1,
                   "gpnconv: /dev/tty: error 75: access denied: it is a terminal: name a file or "
                   "use a pipe (the report shows 0 75)\n",
                   "",
                   Way::terminal},
        EndingCase{"standard input on a terminal",
                   kGpnconv,
                   "END\r\n",
                   {"sh", "exec \"$0\" - out </dev/tty"},
                   1,
                   "gpnconv: standard input: error 75: access denied: it is a terminal: name a "
                   "file or use a pipe (the report shows 0 75)\n",
                   "",
                   Way::terminal},
        EndingCase{"both standard streams, input on a terminal",
                   kGpnconv,
                   "END\r\n",
                   {"sh", "exec \"$0\" - - </dev/tty"},
                   1,
                   "gpnconv: standard input: error 75: access denied: it is a terminal: name a "
                   "file or use a pipe (the report shows 0 75)\n",
                   "",
                   Way::terminal},
        EndingCase{"standard output on a terminal",
                   kGpnconv,
                   "END\r\n",
                   {"sh", "exec \"$0\" src - >/dev/tty"},
                   1,
                   "gpnconv: standard output: error 75: access denied: it is a terminal: name a "
                   "file or use a pipe (the report shows 0 75)\n",
                   "",
                   Way::terminal},
        EndingCase{"an empty source name",
                   kGpnconv,
                   "END\r\n",
                   {"", "out"},
                   1,
                   "gpnconv: '' (the source): error 64: an empty file name\n",
                   ""},
        EndingCase{"an empty result name",
                   kGpnconv,
                   "END\r\n",
                   {"src", ""},
                   1,
                   "gpnconv: '' (the result): error 64: an empty file name\n",
                   ""},
        EndingCase{"a control character in a name",
                   kGpnconv,
                   "END\r\n",
                   {"no\x1b[2J\xC2\x9B\xFF", "out"},
                   1,
                   "gpnconv: no?[2J??: error 53: the source file does not exist (the report "
                   "shows 0 53)\n",
                   ""},
        EndingCase{"a file named as a directory on the way",
                   kGpnconv,
                   "END\r\n",
                   {"src", "src/out"},
                   1,
                   "gpnconv: src/out: error 76: the path of a name does not exist: it names a "
                   "file as a directory (the report shows 0 76)\n",
                   ""},
        EndingCase{"a FIFO as source that no program writes",
                   kGpnconv,
                   "END\r\n",
                   {"fifo", "out"},
                   1,
                   "gpnconv: fifo: error 71: the drive is not ready: no program opened the FIFO "
                   "for writing within 3 seconds (the report shows 0 71)\n",
                   "",
                   Way::script,
                   [] { ASSERT_EQ(::mkfifo("fifo", 0600), 0); }},
        EndingCase{"a FIFO as result that no program reads",
                   kGenconv,
                   "END\r\n",
                   {"src", "fifo"},
                   1,
                   "genconv: fifo: error 71: the drive is not ready: no program opened the FIFO "
                   "for reading within 3 seconds (the report shows 0 71)\n",
                   "",
                   Way::script,
                   [] { ASSERT_EQ(::mkfifo("fifo", 0600), 0); }},
        EndingCase{"a loop of symbolic links as source",
                   kGpnconv,
                   "END\r\n",
                   {"loop", "out"},
                   1,
                   "gpnconv: loop: error 76: the path of a name does not exist: its symbolic "
                   "links lead round in a loop (the report shows 0 76)\n",
                   "",
                   Way::script,
                   symbolic_links_in_a_loop},
        EndingCase{"a loop of symbolic links on the way to the result",
                   kGenconv,
                   "END\r\n",
                   {"src", "loop/out"},
                   1,
                   "genconv: loop/out: error 76: the path of a name does not exist: its "
                   "symbolic links lead round in a loop (the report shows 0 76)\n",
                   "",
                   Way::script,
                   symbolic_links_in_a_loop},
        EndingCase{"a loop of symbolic links as result",
                   kGpnconv,
                   "END\r\n",
                   {"src", "loop"},
                   1,
                   "gpnconv: loop: error 76: the path of a name does not exist: its symbolic "
                   "links lead round in a loop (the report shows 0 76)\n",
                   "",
                   Way::script,
                   symbolic_links_in_a_loop},
        EndingCase{"a source name longer than the system takes",
                   kGpnconv,
                   "END\r\n",
                   {kLongName, "out"},
                   1,
                   "gpnconv: " + kLongName +
                       ": error 76: the path of a name does not exist: the name, or a part of "
                       "it, is too long for the system (the report shows 0 76)\n",
                   ""},
        EndingCase{"a result name longer than the system takes",
                   kGenconv,
                   "END\r\n",
                   {"src", kLongName},
                   1,
                   "genconv: " + kLongName +
                       ": error 76: the path of a name does not exist: the name, or a part of "
                       "it, is too long for the system (the report shows 0 76)\n",
                   ""},
        EndingCase{"standard input closed",
                   kGpnconv,
                   "END\r\n",
                   {"sh", "exec \"$0\" - out <&-"},
                   1,
                   "gpnconv: standard input: error 51: an operating-system error without a code "
                   "of its own: it is closed, or not open for reading (the report shows 0 51)\n",
                   ""},
        EndingCase{"standard output closed",
                   kGpnconv,
                   kOneLine,
                   {"sh", "exec \"$0\" src - >&-"},
                   1,
                   "gpnconv: standard output: error 51: an operating-system error without a "
                   "code of its own: it is closed, or not open for writing (at source line 1; "
                   "the report shows 1 51)\n",
                   ""},
        EndingCase{"standard output closed, each value written at once",
                   kGenconv,
                   "H\r\n1 2\r\nEND\r\nEND\r\n",
                   {"sh", "exec \"$0\" -u src - >&-"},
                   1,
                   "genconv: standard output: error 51: an operating-system error without a "
                   "code of its own: it is closed, or not open for writing (at source line 1; "
                   "the report shows 55 51)\n",
                   ""},
        EndingCase{"a name that begins with a dash after --",
                   kGpnconv,
                   "END\r\n",
                   {"--", "src", "-out"},
                   0,
                   "",
                   ""}));

// The result is the path as given: a file whose name differs only in case is left alone.
TEST(CommandLine, AResultThatDiffersOnlyInCaseIsANewFile) {
  // Needs a file system that tells upper from lower case; otherwise the two notes files would be
  // one.
  TempDirectory directory;
  fakes::TempDirectory::write_file("SURVEY.GPN", example("SURVEY.GPN"));
  fakes::TempDirectory::write_file("NOTES.TXT", "my notes");
  // The two names are treated differently: "survey.gpn" is found as SURVEY.GPN, while "notes.txt"
  // must not be led to NOTES.TXT.
  const Ended ended = run_without_terminal({kGpnconv, "survey.gpn", "notes.txt"});
  EXPECT_EQ(ended.status, 0) << ended.error_output;
  EXPECT_EQ(ended.error_output, "");
  EXPECT_EQ(fakes::TempDirectory::contents_of("NOTES.TXT"), "my notes");
  EXPECT_EQ(fakes::TempDirectory::contents_of("notes.txt"), example("SURVEY-CONVERTED.GPN"));
}

// A reader that leaves: the failure is the result's, whichever write met it.
TEST(CommandLine, ABrokenPipeNamesTheResult) {
  TempDirectory directory;
  std::string big;
  // Each line has 19 bytes, so the loop stops after 55189 lines, at 1048591 bytes. That is far
  // more than a pipe holds by default, so the program is still writing when head has taken its one
  // byte and gone.
  while (big.size() < 1024 * 1024) {
    big += "  1  2.000  3.000\r\n";
  }
  fakes::TempDirectory::write_file("BIG.GPN", big + "END\r\n");
  // The status is saved inside the braces because the pipeline itself returns that of head. It
  // goes to a file, since standard output there is the pipe that breaks.
  const Ended ended = run_without_terminal(
      {"/bin/sh", "-c", "{ \"$0\" BIG.GPN -; echo $? >status; } | head -c 1 >/dev/null", kGpnconv});
  // A 1 means that the program met the failed write and ended by itself. Had SIGPIPE ended it, the
  // shell would have reported 141, which is 128 + 13.
  EXPECT_EQ(fakes::TempDirectory::contents_of("status"), "1\n");
  // Stops before the line number, which depends on how far the program had come when head left.
  // The end of the message is checked separately below.
  const std::string start =
      "gpnconv: standard output: error 51: an operating-system error without a code of its own: "
      "nothing reads it any more (a pipe closed at its other end) (at source line ";
  EXPECT_TRUE(ended.error_output.starts_with(start)) << ended.error_output;
  EXPECT_TRUE(ended.error_output.ends_with(" 51)\n")) << ended.error_output;
  // One newline in all: a failure met again while the result is being closed must not be reported
  // a second time.
  EXPECT_EQ(std::count(ended.error_output.begin(), ended.error_output.end(), '\n'), 1);
}

// The disk-full cases of tests/cases name the result; standard output on a file under a limit
// is named as such.
TEST(CommandLine, DiskFullOnStandardOutputNamesIt) {
  // Whole numbers that the conversion leaves as they are, so the expected output can be cut
  // straight from the source.
  const std::string source = "  1  2  3\r\nEND\r\n";
  TempDirectory directory;
  fakes::TempDirectory::write_file("src", source);
  // The limit of 9 bytes takes "  1  2  3" exactly and leaves no room for the line end, so the
  // write fails within the first line.
  const Ended ended = run_without_terminal(
      {kGpnconv, "src", "-"},
      Start().output_to("out", O_WRONLY | O_CREAT | O_TRUNC).file_size_limit(9));
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.error_output, "gpnconv: standard output: " + kDiskFull +
                                    " (at source line 1; the report shows 40 61)\n");
  // What fitted before the limit stays in the file: the partial result is not removed.
  EXPECT_EQ(fakes::TempDirectory::contents_of("out"), source.substr(0, 9));
}

TEST(CommandLine, StandardOutputThatIsTheSourceIsRefused) {
  struct {
    const char* what;
    std::vector<std::string> names;
    std::string standard_input;
    // None of the cases uses O_TRUNC, which would empty the source while the file is being opened,
    // before the program could refuse anything.
    int output_flags;
  } const cases[] = {
      {"read and written in place", {"src", "-"}, "/dev/null", O_RDWR},
      {"appended to", {"src", "-"}, "/dev/null", O_WRONLY | O_APPEND},
      {"standard input both ways", {"-", "-"}, "src", O_RDWR},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so that a source damaged in one cannot affect the next.
    TempDirectory directory;
    fakes::TempDirectory::write_file("src", "  1  2  3\r\nEND\r\n");
    std::vector<std::string> argv{kGpnconv};
    argv.insert(argv.end(), c.names.begin(), c.names.end());
    // Standard output is an open file without a name, so comparing the names on the command line
    // could not reveal the clash: with "src" and "-" they differ although the file is the same.
    const Ended ended = run_without_terminal(
        argv, Start().input_from(c.standard_input).output_to("src", c.output_flags));
    EXPECT_EQ(ended.status, 1) << c.what;
    // The message names standard output in the third case too, where the source is standard input:
    // the refusal is always put on the result.
    EXPECT_EQ(ended.error_output,
              "gpnconv: standard output: error 75: access denied: it is the source file itself "
              "(the report shows 0 75)\n")
        << c.what;
    // A refusal that came after the first write would pass the checks above but fail here.
    EXPECT_EQ(fakes::TempDirectory::contents_of("src"), "  1  2  3\r\nEND\r\n") << c.what;
  }
  // /dev/null on both sides is no source to protect.
  const Ended null =
      run_without_terminal({kGpnconv, "-", "-"}, Start().output_to("/dev/null", O_WRONLY));
  // Standard input is /dev/null by default, so both sides are the same device. Error 62 instead of
  // 75 shows that the run got as far as reading the source, which is empty and so has no end
  // marker.
  EXPECT_EQ(null.error_output,
            "gpnconv: standard input: " + kNoEndMarker + " (the report shows 1 62)\n");
}

TEST(CommandLine, HelpVersionAndWrongCommandLines) {
  for (const std::string& program : {kGpnconv, kGenconv}) {
    // The programs are started by path but call themselves by the last part of it, as in "gpnconv:
    // ".
    const std::string name = std::filesystem::path(program).filename();
    for (const char* option : {"-h", "--help"}) {
      const Ended help = run_without_terminal({program, option});
      EXPECT_EQ(help.status, 0);
      EXPECT_TRUE(help.output.starts_with("Usage: " + name + " [-q] [-u] SOURCE RESULT\n"))
          << help.output;
      EXPECT_NE(help.output.find("Exit status:"), std::string::npos);
      std::istringstream lines(help.output);
      for (std::string line; std::getline(lines, line);) {
        // Leaves one column free on a terminal of 80. The newline is not counted, because getline
        // removes it.
        EXPECT_LE(line.size(), 79u) << line;
      }
      EXPECT_EQ(help.error_output, "");
    }
    const Ended version = run_without_terminal({program, "--version"});
    EXPECT_EQ(version.status, 0);
    // PROJECT_VERSION is a string from the build. The newline in the expected text makes sure that
    // nothing follows the number on that line.
    EXPECT_TRUE(version.output.starts_with(name + " " + PROJECT_VERSION + "\n")) << version.output;
    // The arguments after the program, and the complaint expected between its name and the hint
    // about --help. The names need no files, as the command line is refused for its form.
    struct {
      std::vector<std::string> words;
      std::string complaint;
    } const wrong[] = {{{"-x"}, "invalid option -- 'x'"},
                       {{"a", "--verbose", "b"}, "unrecognized option '--verbose'"},
                       {{"a"}, "a result name is missing after 'a'"},
                       {{"a", "b", "c"}, "extra name 'c': give a source and a result"}};
    for (const auto& w : wrong) {
      std::vector<std::string> argv{program};
      argv.insert(argv.end(), w.words.begin(), w.words.end());
      const Ended ended = run_without_terminal(argv);
      // 2 is kept for a wrong command line, so a script can tell it from a run that failed, which
      // gives 1.
      EXPECT_EQ(ended.status, 2) << w.complaint;
      EXPECT_EQ(ended.output, "");
      EXPECT_EQ(ended.error_output,
                name + ": " + w.complaint + "\nTry '" + name + " --help' for more information.\n");
    }
  }
}

// Options anywhere, as GNU tools take them: the help asked for after the names.
TEST(CommandLine, OptionsAfterTheNames) {
  // "--he" is enough because GNU option parsing accepts an unambiguous beginning of a long option.
  // The source does not exist, so status 0 also shows that help comes before any look at the
  // names.
  const Ended ended = run_without_terminal({kGpnconv, "nosuch", "out", "--he"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_TRUE(ended.output.starts_with("Usage: gpnconv")) << ended.output;
}

TEST(CommandLine, HelpThatCannotBeWrittenSaysSoAndFails) {
  // Writing to /dev/full fails with "no space". Buffered text may meet that only when it is
  // flushed, so a program that ignores the flush would wrongly end with 0.
  const Ended ended =
      run_without_terminal({kGpnconv, "--help"}, Start().output_to("/dev/full", O_WRONLY));
  EXPECT_EQ(ended.status, 1);
  // The reason is the system's own text for the error, not one of the numbered messages, so the
  // comparison depends on the language of the messages.
  EXPECT_EQ(ended.error_output, "gpnconv: standard output: write error: No space left on device\n");
}

// Without arguments the program needs its terminal, and says so; with names it needs none.
TEST(CommandLine, OnlyTheDialogueNeedsATerminal) {
  TempDirectory directory;
  fakes::TempDirectory::write_file("src", "END\r\n");
  const Ended dialogue = run_without_terminal({kGpnconv});
  EXPECT_EQ(dialogue.status, 1);
  // Only the beginning is compared, which leaves the wording of the complaint free.
  EXPECT_TRUE(dialogue.error_output.starts_with("gpnconv: ")) << dialogue.error_output;
  // The same session without a terminal as above, so the names alone make the difference between
  // failure and success.
  const Ended names = run_without_terminal({kGpnconv, "src", "out"});
  EXPECT_EQ(names.status, 0) << names.error_output;
  EXPECT_EQ(fakes::TempDirectory::contents_of("out"), "END\r\n");
}

// Started from a terminal, a run with names leaves it alone: nothing drawn, its modes kept.
TEST(CommandLine, LeavesTheControllingTerminalAlone) {
  TempDirectory directory;
  fakes::TempDirectory::write_file("src", "  NOBLANK\r\n");
  e2e::PtySession session({kGpnconv, "src", "out"});
  const std::optional<int> status = session.wait_for_exit(faults::kPatience);
  // Checked before the status is decoded: the wait may run out, or a signal may have ended the
  // program.
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(session.transcript(), "");
  EXPECT_EQ(session.error_output(), "gpnconv: src:1: " + kMessage);
  // Compares the modes after the run with those saved before it, so a program that changed them
  // and did not put them back fails even if it drew nothing.
  EXPECT_TRUE(e2e::same_modes(session.modes(), session.modes_before()));
}

}  // namespace
}  // namespace command_line_test
