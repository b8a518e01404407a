#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using fakes::TempDirectory;
using Rows = std::vector<std::string>;

constexpr auto kTimeout = 10s;
const std::string kGpnconv = GPNCONV;

/// Runs `program` in a fresh directory, typing the two names as the prompts appear.
class ConverterRun {
 public:
  ConverterRun(const std::string& program, const std::string& source_name,
               const std::string& source)
      : session_(start(program, source_name, source)) {}

  PtySession& session() { return session_; }

  /// Types both names, each ended by Enter, checking where the dialogue puts them.
  void answer(const std::string& source_name, const std::string& result_name) {
    ASSERT_TRUE(session_.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session_);
    ASSERT_TRUE(session_.pump_until(
        [&] {
          return session_.cursor() == Position{1, 23};
        },
        kTimeout))
        << dump(session_);
    session_.type(source_name + "\r");
    ASSERT_TRUE(session_.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session_);
    ASSERT_TRUE(session_.pump_until(
        [&] {
          return session_.cursor() == Position{2, 29};
        },
        kTimeout))
        << dump(session_);
    EXPECT_EQ(session_.rows(1, 1), Rows{std::string(kSourcePrompt) + source_name});
    session_.type(result_name + "\r");
  }

  /// Waits for the end: exit status 0 and the terminal as it was found.
  void expect_clean_end() {
    EXPECT_TRUE(exited_with_zero(session_.wait_for_exit(kTimeout))) << dump(session_);
    expect_terminal_left_as_found(session_);
  }

 private:
  PtySession start(const std::string& program, const std::string& source_name,
                   const std::string& source) {
    TempDirectory::write_file(source_name, source);
    return PtySession({program});
  }

  TempDirectory directory_;
  PtySession session_;
};

TEST(Gpnconv, ResultOnTheScreen) {
  ConverterRun run(kGpnconv, "SRC.GPN", "  7  1.5000  2\r\nEND\r\n");
  run.answer("src", "scrn:");
  run.expect_clean_end();
  EXPECT_EQ(run.session().rows(3, 5), (Rows{"  7  1500.0  2", "END", ""})) << dump(run.session());
  EXPECT_FALSE(TempDirectory::exists("SCRN:.GPN"));
}

// Typed before the program started: the names are taken one key at a time, and what the run
// does not use stays in the terminal's queue for the next command.
TEST(Gpnconv, KeysTypedAheadThatTheRunDoesNotUseStayForTheNextCommand) {
  TempDirectory directory;
  TempDirectory::write_file("S.GPN", "  1001  12.345  100.000\r\nEND\r\n");
  PtyOptions options;
  options.typed_ahead = "s\rr\rhello\r";
  PtySession session({"/bin/sh", "-c", "\"$0\" && od -c -N 6 </dev/tty >&2", kGpnconv}, options);
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("R.GPN"), "  1001  12345.  100000.\r\nEND\r\n");
  EXPECT_EQ(session.error_output(), "0000000   h   e   l   l   o  \\n\n0000006\n");
  EXPECT_TRUE(same_modes(session.modes(), session.modes_before()));
  EXPECT_EQ(session.transcript().find("\x1b[6n"), std::string::npos) << "asked past the keys";
}

}  // namespace
}  // namespace e2e
