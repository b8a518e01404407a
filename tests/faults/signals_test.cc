// The ending signals at each stage of a real run, and a terminal that goes away while a name is
// typed: the terminal is left in its own mode, the result holds a prefix of the whole result,
// the source is unchanged.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "tests/faults/program_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using e2e::dump;
using e2e::PtySession;

const std::string kDataLine = "  1001  12.345  100.000\r\n";
const std::string kConvertedLine = "  1001  12345.  100000.\r\n";
// Big enough that converting it takes far longer than a signal takes to arrive.
constexpr std::size_t kManyLines = 250'000;

std::string repeated(const std::string& line, std::size_t times) {
  std::string text;
  text.reserve(line.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    text += line;
  }
  return text;
}

off_t size_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

enum class Stage { dialogue, conversion, pause };

struct SignalCase {
  int signal_number;
  Stage stage;
};

/// HUP, TERM...; the real-time signals, which have no abbreviation, as RTMIN, RTMIN1..., RTMAX.
std::string signal_name(int signal_number) {
  if (signal_number == SIGRTMAX) {
    return "RTMAX";
  }
  if (signal_number >= SIGRTMIN) {
    return "RTMIN" + (signal_number == SIGRTMIN ? "" : std::to_string(signal_number - SIGRTMIN));
  }
  return sigabbrev_np(signal_number);
}

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << signal_name(c.signal_number) << " stage " << static_cast<int>(c.stage);
}

std::string name_of(const ::testing::TestParamInfo<SignalCase>& info) {
  const char* stages[] = {"Dialogue", "Conversion", "Pause"};
  return signal_name(info.param.signal_number) + stages[static_cast<int>(info.param.stage)];
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {
 protected:
  fakes::TempDirectory directory;
};

TEST_P(EndingSignal, LeavesTheTerminalTheResultAndTheSourceSound) {
  const auto [signal_number, stage] = GetParam();
  std::string source;
  std::string full_result;
  switch (stage) {
    case Stage::dialogue:
      source = kDataLine + "END\r\n";
      break;
    case Stage::conversion:
      source = repeated(kDataLine, kManyLines) + "END\r\n";
      full_result = repeated(kConvertedLine, kManyLines) + "END\r\n";
      break;
    case Stage::pause:
      source = kDataLine + "  NOBLANK\r\n";
      full_result = kConvertedLine;
      break;
  }
  TempDirectory::write_file("SRC.GPN", source);

  PtySession session({kGpnconv});
  if (stage == Stage::dialogue) {
    ASSERT_TRUE(session.wait_for_text(1, "? ", kPatience)) << dump(session);
    session.type("sr");
    ASSERT_TRUE(session.wait_for_text(1, "? sr", kPatience)) << dump(session);
  } else {
    ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
  }
  if (stage == Stage::conversion) {
    ASSERT_TRUE(session.pump_until([] { return size_of("OUT.GPN") > 0; }, kPatience));
  }
  if (stage == Stage::pause) {
    // "Проверьте" of the message at row 13.
    ASSERT_TRUE(session.wait_for_text(13, "Проверьте", kPatience)) << dump(session);
  }
  session.send_signal(signal_number);

  const std::optional<int> status = session.wait_for_exit(kPatience);
  ASSERT_TRUE(status) << dump(session);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number) << *status;
  e2e::expect_terminal_left_as_found(session);
  EXPECT_TRUE(TempDirectory::contents_of("SRC.GPN") == source) << "the source changed";
  if (stage == Stage::dialogue) {
    EXPECT_FALSE(TempDirectory::exists("OUT.GPN"));
    return;
  }
  const std::string result = TempDirectory::contents_of("OUT.GPN");
  EXPECT_TRUE(full_result.starts_with(result)) << "the result is not a prefix";
  if (stage == Stage::conversion) {
    EXPECT_LT(result.size(), full_result.size()) << "the signal came after the conversion";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryStage, EndingSignal,
    ::testing::Values(SignalCase{SIGTERM, Stage::dialogue}, SignalCase{SIGHUP, Stage::dialogue},
                      SignalCase{SIGINT, Stage::dialogue}, SignalCase{SIGQUIT, Stage::dialogue},
                      SignalCase{SIGTERM, Stage::conversion}, SignalCase{SIGHUP, Stage::conversion},
                      SignalCase{SIGINT, Stage::conversion}, SignalCase{SIGQUIT, Stage::conversion},
                      SignalCase{SIGTERM, Stage::pause}, SignalCase{SIGHUP, Stage::pause},
                      SignalCase{SIGINT, Stage::pause}, SignalCase{SIGQUIT, Stage::pause},
                      // The rest of the signals whose default action ends the process.
                      SignalCase{SIGILL, Stage::dialogue}, SignalCase{SIGTRAP, Stage::dialogue},
                      SignalCase{SIGABRT, Stage::dialogue}, SignalCase{SIGBUS, Stage::dialogue},
                      SignalCase{SIGFPE, Stage::dialogue}, SignalCase{SIGUSR1, Stage::dialogue},
                      SignalCase{SIGSEGV, Stage::dialogue}, SignalCase{SIGUSR2, Stage::dialogue},
                      SignalCase{SIGALRM, Stage::dialogue}, SignalCase{SIGSTKFLT, Stage::dialogue},
                      SignalCase{SIGXCPU, Stage::dialogue}, SignalCase{SIGVTALRM, Stage::dialogue},
                      SignalCase{SIGPROF, Stage::dialogue}, SignalCase{SIGIO, Stage::dialogue},
                      SignalCase{SIGPWR, Stage::dialogue}, SignalCase{SIGSYS, Stage::dialogue},
                      SignalCase{SIGXCPU, Stage::conversion}, SignalCase{SIGALRM, Stage::pause},
                      // The real-time signals end the process by default as well.
                      SignalCase{SIGRTMIN, Stage::dialogue},
                      SignalCase{SIGRTMIN + 1, Stage::dialogue},
                      SignalCase{SIGRTMAX, Stage::dialogue},
                      SignalCase{SIGRTMIN + 5, Stage::conversion},
                      SignalCase{SIGRTMAX, Stage::pause}),
    name_of);

/// At the first prompt with "sr" typed.
void start_typing(PtySession& session) {
  ASSERT_TRUE(session.wait_for_text(1, "? ", kPatience)) << dump(session);
  session.type("sr");
  ASSERT_TRUE(session.wait_for_text(1, "? sr", kPatience)) << dump(session);
}

bool ended_by(std::optional<int> status, int signal_number) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number;
}

class SuspendedOutput : public ::testing::TestWithParam<int> {};

// Ctrl-S, or a terminal that nobody reads: a handler that waited for its writes would never
// end the run.
TEST_P(SuspendedOutput, DoesNotHoldBackAnEndingSignal) {
  fakes::TempDirectory directory;
  PtySession session({kGpnconv});
  start_typing(session);
  session.suspend_output();
  session.send_signal(GetParam());
  const std::optional<int> status = session.wait_for_exit(kPatience);
  session.resume_output();
  ASSERT_TRUE(ended_by(status, GetParam())) << "still running, or " << status.value_or(-1);
  EXPECT_TRUE(e2e::same_modes(session.modes(), session.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(HupIntTerm, SuspendedOutput, ::testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signal_name(info.param);
                         });

class HandBack : public ::testing::TestWithParam<int> {};

// The screen the signal found stays, text, places and cursor, in the terminal's own colours,
// so that the shell goes on in the user's.
TEST_P(HandBack, AfterAnEndingSignalTheScreenStaysInTheTerminalsOwnColours) {
  fakes::TempDirectory directory;
  PtySession session({kGpnconv});
  start_typing(session);
  const std::vector<std::string> screen = session.rows(1, session.rows());
  const e2e::Position cursor = session.cursor();
  ASSERT_EQ(cursor, (e2e::Position{1, 25}));
  session.send_signal(GetParam());
  ASSERT_TRUE(ended_by(session.wait_for_exit(kPatience), GetParam()));
  EXPECT_EQ(session.rows(1, session.rows()), screen) << dump(session);
  EXPECT_EQ(session.cursor(), cursor);
  EXPECT_EQ(e2e::first_cell_not_in_default_colours(session), std::nullopt);
  e2e::expect_terminal_left_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(HupIntTerm, HandBack, ::testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signal_name(info.param);
                         });

// A job that the shell took the terminal from, then ended as the shell's `kill` does: the
// ending signal, then SIGCONT.
struct ShellCase {
  const char* name;
  int stop;                   // SIGTSTP, or SIGSTOP, which no handler sees
  bool continued_in_between;  // `bg` before the `kill`
};

class EndedFromTheShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(EndedFromTheShell, EndsAndLeavesTheTerminalAsFound) {
  const ShellCase& c = GetParam();
  fakes::TempDirectory directory;
  PtySession session({kGpnconv});
  start_typing(session);
  session.send_signal(c.stop);
  ASSERT_TRUE(session.wait_for_stop(kPatience));
  session.shell_takes_terminal();
  session.pump(std::chrono::milliseconds(0));
  const std::size_t written = session.transcript().size();
  if (c.continued_in_between) {
    session.send_signal(SIGCONT);
    ASSERT_TRUE(session.wait_for_continue(kPatience));
  }
  session.send_signal(SIGTERM);
  session.send_signal(SIGCONT);
  const std::optional<int> status = session.wait_for_exit(kPatience);
  ASSERT_TRUE(ended_by(status, SIGTERM)) << "still running, or " << status.value_or(-1);
  EXPECT_TRUE(e2e::same_modes(session.modes(), session.modes_before()));
  EXPECT_EQ(session.transcript().substr(written), "") << "the screen is the shell's";
}

INSTANTIATE_TEST_SUITE_P(
    StoppedJobs, EndedFromTheShell,
    ::testing::Values(ShellCase{"Stopped", SIGTSTP, false},
                      ShellCase{"StoppedThenInTheBackground", SIGTSTP, true},
                      ShellCase{"StoppedBySigstop", SIGSTOP, false},
                      ShellCase{"StoppedBySigstopThenInTheBackground", SIGSTOP, true}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

// Whatever stopped the run, `fg` gives it raw mode and its screen back; the shell had put its
// own mode back meanwhile and written over the screen.
TEST(ContinuedInTheForeground, AfterSigstopIsRawAndRedrawn) {
  fakes::TempDirectory directory;
  PtySession session({kGpnconv});
  start_typing(session);
  const std::string row_1 = session.row_text(1);
  session.send_signal(SIGSTOP);
  ASSERT_TRUE(session.wait_for_stop(kPatience));
  session.shell_takes_terminal();
  session.set_modes(session.modes_before());
  session.scribble("\x1b[2J\x1b[H$ fg");
  session.shell_gives_terminal();
  session.send_signal(SIGCONT);
  EXPECT_TRUE(session.pump_until(
      [&] { return !e2e::same_modes(session.modes(), session.modes_before()); }, kPatience))
      << "not raw again";
  EXPECT_TRUE(session.wait_for_text(1, row_1, kPatience)) << dump(session);
  session.type("c\r");  // taken as keys, not echoed by the terminal
  EXPECT_TRUE(session.wait_for_text(2, "? ", kPatience)) << dump(session);
  EXPECT_TRUE(session.row_text(1).starts_with(row_1.substr(0, row_1.find("sr")) + "src "))
      << dump(session);
}

// A reader that leaves is a write error, never an ending: the run goes on.
TEST(Sigpipe, AtAPromptChangesNothing) {
  fakes::TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kDataLine + "END\r\n");
  PtySession session({kGpnconv});
  ASSERT_TRUE(session.wait_for_text(1, "? ", kPatience)) << dump(session);
  session.type("sr");
  ASSERT_TRUE(session.wait_for_text(1, "? sr", kPatience)) << dump(session);
  session.send_signal(SIGPIPE);
  session.type("c\r");
  ASSERT_TRUE(session.wait_for_text(2, "? ", kPatience)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(kPatience))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GPN"), kConvertedLine + "END\r\n");
  e2e::expect_terminal_left_as_found(session);
}

// Stops and continues sent without pause while a run ends: whatever the last of them found,
// the terminal is left in its own mode, every time.
TEST(StopContinueStorm, NeverLeavesRawModeBehindAnEnd) {
  constexpr int kRuns = 300;
  // Dense enough that some pairs land inside the run's last steps, sparse enough that the run
  // gets on between them (back to back, each run takes a large part of a second).
  constexpr auto kBetweenPairs = std::chrono::microseconds(500);
  fakes::TempDirectory directory;
  // A few milliseconds of converting: the storm begins once the names are taken (keys typed
  // while a stop has given the terminal back would go through its own mode) and runs into the
  // end.
  TempDirectory::write_file("SRC.GPN", repeated(kDataLine, 2000) + "END\r\n");
  // Under LeakSanitizer the check at exit stops the program's threads with ptrace, which the
  // storm keeps from ever finishing; the program's own end is what is tried here.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  int left_raw = 0;
  for (int run = 0; run < kRuns; ++run) {
    PtySession session({kGpnconv});
    ASSERT_TRUE(e2e::type_names(session, "src", "out", kPatience)) << dump(session);
    ASSERT_TRUE(session.pump_until(
        [&] {
          return session.cursor() == e2e::Position{3, 1};
        },
        kPatience))
        << dump(session);
    while (!session.has_ended()) {
      session.send_signal(SIGTSTP);
      session.send_signal(SIGCONT);
      session.pump(std::chrono::milliseconds(0));
      std::this_thread::sleep_for(kBetweenPairs);
    }
    const std::optional<int> status = session.wait_for_exit(kPatience);
    ASSERT_TRUE(e2e::exited_with_zero(status)) << "run " << run;
    if (!e2e::same_modes(session.modes(), session.modes_before())) {
      ++left_raw;
    }
  }
  EXPECT_EQ(left_raw, 0) << "runs of " << kRuns << " that left the terminal raw";
}

double cpu_seconds_of_children() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class HangUp : public ::testing::TestWithParam<bool> {};

// With SIGHUP ignored (as under nohup) the keyboard finds the terminal gone by itself.
TEST_P(HangUp, WhileTypingEndsTheRunAtOnce) {
  fakes::TempDirectory directory;
  TempDirectory::write_file("SRC.GPN", kDataLine + "END\r\n");
  const double cpu_before = cpu_seconds_of_children();
  {
    e2e::PtyOptions options;
    options.hangup_ignored = GetParam();
    PtySession session({kGpnconv}, options);
    ASSERT_TRUE(session.wait_for_text(1, "? ", kPatience)) << dump(session);
    session.type("sr");
    ASSERT_TRUE(session.wait_for_text(1, "? sr", kPatience)) << dump(session);
    session.hang_up();
    const std::optional<int> status = session.wait_for_exit(kPatience);
    ASSERT_TRUE(status) << "still running after the hang-up";
    EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
                (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP))
        << *status;
  }
  // The program and its stand-in shell, reaped: a spinning reader would have burnt seconds.
  EXPECT_LT(cpu_seconds_of_children() - cpu_before, 2.0);
  EXPECT_EQ(TempDirectory::contents_of("SRC.GPN"), kDataLine + "END\r\n");
  EXPECT_FALSE(TempDirectory::exists("OUT.GPN"));
}

INSTANTIATE_TEST_SUITE_P(SighupIgnoredOrNot, HangUp, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("UnderNohup") : std::string("Plain");
                         });

}  // namespace
}  // namespace faults
