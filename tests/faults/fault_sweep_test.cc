// Every allocation, close and write of a whole run made to fail in turn (the preloaded fault
// library), the 1st, the 2nd, ... until a run no longer meets one, for both programs and both
// ways of running: from the command line (its writes gathered, and one request a write with
// -u) and in the dialogue under a pseudo-terminal. Each run
// ends as designed: never by a signal; refused at the start ("Program too big to fit in memory",
// status 1) with the result as it was, or ended normally with the whole result, or ended with
// the error the fault stands for, reported as any error is; the terminal as it was found.
// What each fault gave is printed as a table.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/pty_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

// The command line gathers the result's writes unless told -u: both are swept.
enum class Way { command_line, command_line_unbuffered, interactive };

struct SweepCase {
  std::string program;
  std::string extension;
  std::string source;     // in examples/
  std::string converted;  // in examples/
  Way way;
  std::string call;      // "allocation", "close", "write"
  std::string after;     // what follows the count: "", "+", ":EIO"...
  std::set<int> codes;   // the error codes the fault may give
  bool reaches_the_end;  // a close: the error is at the end's line, the result whole
};

std::string name_of(const SweepCase& c) {
  std::string name = c.program.substr(c.program.rfind('/') + 1);
  name += c.way == Way::command_line              ? "_command_line_"
          : c.way == Way::command_line_unbuffered ? "_unbuffered_"
                                                  : "_interactive_";
  name += c.call;
  if (c.after == "+") {
    name += "_lasting";
  } else if (!c.after.empty()) {
    name += "_" + c.after.substr(1);  // ":EIO"
  }
  return name;
}

void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << name_of(c);
}

std::string example(const std::string& name) {
  return TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

const std::string kEarlierResult = "an earlier result\r\n";

/// How one run with one fault ended.
struct Ending {
  bool met = false;     // the run met the fault
  std::string what;     // for the table: "refused", "normal", "error 14 at line 1"
  std::string failure;  // empty when the run ended as designed
};

/// `number` and `line` of the report on the screen, if one is shown.
std::optional<std::pair<int, int>> shown_report(const e2e::PtySession& session) {
  const std::vector<int> rows = report_rows(session);
  if (rows.empty()) {
    return std::nullopt;
  }
  int line = 0;
  int code = 0;
  std::sscanf(session.row_text(rows.back()).c_str(), "%d %d", &line, &code);
  return std::pair{line, code};
}

class FaultSweep : public ::testing::TestWithParam<SweepCase> {
 protected:
  void SetUp() override {
    if (!can_inject_faults()) {
      GTEST_SKIP() << "no fault library in this build: the sanitizers own malloc";
    }
  }

  /// The run with the `nth` call failed.
  Ending run(int nth) {
    const SweepCase& c = GetParam();
    TempDirectory directory;
    TempDirectory::write_file("SRC" + c.extension, example(c.source));
    TempDirectory::write_file("OUT" + c.extension, kEarlierResult);
    Faults faults;
    faults.log = directory.path() + "/faults";
    const std::string count = std::to_string(nth) + c.after;
    (c.call == "allocation" ? faults.allocation
     : c.call == "close"    ? faults.close
                            : faults.write) = count;
    Ending ending = c.way == Way::interactive ? interactive(faults) : from_command_line(faults);
    ending.met = TempDirectory::exists("faults");
    return ending;
  }

 private:
  // What a run with `status`, `said` on standard error and a report (line, code) if any, left
  // in the result: the entry of the table, and what is wrong with it.
  Ending judged(int status, const std::string& said, std::optional<std::pair<int, int>> report,
                int failed_status) const {
    const SweepCase& c = GetParam();
    const std::string program = c.program.substr(c.program.rfind('/') + 1);
    const std::string result = TempDirectory::contents_of("OUT" + c.extension);
    const std::string converted = example(c.converted);
    Ending ending;
    if (said == program + ": Program too big to fit in memory\n") {
      ending.what = "refused";
      if (status != 1 || c.call != "allocation") {
        ending.failure = "a refusal with status " + std::to_string(status);
      } else if (result != kEarlierResult) {
        ending.failure = "refused after the result was touched";
      }
      return ending;
    }
    if (!report) {
      // The command line's findings are given up, with a line, when memory runs out for them.
      const bool findings_lost = said.starts_with("memory ran out for the findings of ");
      ending.what = findings_lost ? "normal, the findings given up" : "normal";
      if (status != 0 || (!said.empty() && !findings_lost) || result != converted) {
        ending.failure = "status " + std::to_string(status) + ", said '" + said + "', result of " +
                         std::to_string(result.size()) + " bytes";
      }
      return ending;
    }
    const auto [line, code] = *report;
    ending.what = "error " + std::to_string(code) + " at line " + std::to_string(line);
    if (status != failed_status || !c.codes.contains(code)) {
      ending.failure = "status " + std::to_string(status) + ", said '" + said + "'";
    } else if (c.reaches_the_end ? line != 9999 || result != converted
                                 : !converted.starts_with(result) && result != kEarlierResult) {
      ending.failure = "at line " + std::to_string(line) + ", result of " +
                       std::to_string(result.size()) + " bytes";
    }
    return ending;
  }

  Ending from_command_line(const Faults& faults) const {
    const SweepCase& c = GetParam();
    std::vector<std::string> argv{c.program, "SRC" + c.extension, "OUT" + c.extension};
    if (c.way == Way::command_line_unbuffered) {
      argv.insert(argv.begin() + 1, "-u");
    }
    const fakes::Ended ended =
        fakes::run_without_terminal(with_faults(faults, argv), {}, kPatience);
    if (!ended.status) {
      return {false, "crashed or hung", "no exit status; said '" + ended.error_output + "'"};
    }
    std::optional<std::pair<int, int>> report;
    // The line ends with what the interactive report would show: its line, then its code.
    static const std::regex shows("the report shows ([0-9]+) ([0-9]+)\\)");
    std::smatch found;
    if (std::regex_search(ended.error_output, found, shows)) {
      report = std::pair{std::stoi(found[1]), std::stoi(found[2])};
    }
    return judged(*ended.status, ended.error_output, report, 1);
  }

  Ending interactive(const Faults& faults) const {
    const SweepCase& c = GetParam();
    e2e::PtySession session(with_faults(faults, {c.program}));
    // Each name once its prompt shows, unless the run has ended before.
    for (const auto& [row, name] : {std::pair{1, "src\r"}, std::pair{2, "out\r"}}) {
      const bool asked = session.pump_until(
          [&] {
            return session.has_ended() || session.row_text(row).find("? ") != std::string::npos;
          },
          kPatience);
      if (!asked) {
        return {false, "hung",
                "no prompt on row " + std::to_string(row) + "\n" + e2e::dump(session)};
      }
      if (session.has_ended()) {
        break;
      }
      session.type(name);
    }
    const std::optional<int> status = session.wait_for_exit(kPatience);
    if (!status || !WIFEXITED(*status)) {
      return {
          false, "crashed or hung",
          "wait status " + (status ? std::to_string(*status) : "none") + "\n" + e2e::dump(session)};
    }
    Ending ending = judged(WEXITSTATUS(*status), session.error_output(), shown_report(session), 0);
    if (!session.transcript().empty()) {
      e2e::expect_terminal_left_as_found(session);
    } else if (ending.failure.empty() &&
               !e2e::same_modes(session.modes(), session.modes_before())) {
      ending.failure = "the terminal's modes not restored";
    }
    return ending;
  }
};

TEST_P(FaultSweep, EveryFaultEndsTheRunAsDesigned) {
  const SweepCase& c = GetParam();
  // The table: runs in a row that ended alike are one entry.
  std::string table;
  std::string last_what;
  int first_of_row = 0;
  int reported = 0;
  int nth = 1;
  const auto close_row = [&](int last) {
    if (!last_what.empty()) {
      table += "  " + std::to_string(first_of_row) +
               (last > first_of_row ? "-" + std::to_string(last) : "") + ": " + last_what + "\n";
    }
  };
  for (;; ++nth) {
    SCOPED_TRACE(name_of(c) + " with call " + std::to_string(nth) + " failed");
    const Ending ending = run(nth);
    if (!ending.met && ending.failure.empty()) {
      break;  // the run has fewer such calls
    }
    EXPECT_EQ(ending.failure, "") << name_of(c) << " with call " << nth << " failed, "
                                  << ending.what;
    reported += ending.what.starts_with("error ");
    if (ending.what != last_what) {
      close_row(nth - 1);
      last_what = ending.what;
      first_of_row = nth;
    }
    ASSERT_LT(nth, 2000) << "the run never stops meeting the fault";
  }
  close_row(nth - 1);
  std::printf("%s (%d calls):\n%s", name_of(c).c_str(), nth - 1, table.c_str());
  EXPECT_GT(nth, 1) << "the fault was never met";
  // Among the closes is the result's, whose lost bytes end the run with the fault's code.
  EXPECT_TRUE(c.call != "close" || reported > 0) << "no close that lost bytes was told";
}

std::vector<SweepCase> cases() {
  struct Program {
    std::string path, extension, source, converted;
  };
  struct Call {
    std::string call, after;
    std::set<int> codes;
    bool reaches_the_end;
  };
  const Program programs[] = {{kGpnconv, ".GPN", "SURVEY.GPN", "SURVEY-CONVERTED.GPN"},
                              {kGenconv, ".GEN", "STATIONS.GEN", "STATIONS-CONVERTED.GEN"}};
  const Call calls[] = {
      {"allocation", "", {7, 14}, false}, {"allocation", "+", {7, 14}, false},
      {"close", ":EIO", {72}, true},      {"close", ":ENOSPC", {61}, true},
      {"close", ":EDQUOT", {61}, true},   {"close", ":EFBIG", {61}, true},
      {"write", ":EIO", {72}, false},     {"write", ":ENOSPC", {61}, false},
      {"write", ":EFBIG", {61}, false},
  };
  std::vector<SweepCase> all;
  for (const Program& p : programs) {
    for (const Way way : {Way::command_line, Way::command_line_unbuffered, Way::interactive}) {
      for (const Call& call : calls) {
        all.push_back({p.path, p.extension, p.source, p.converted, way, call.call, call.after,
                       call.codes, call.reaches_the_end});
      }
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(BothProgramsBothWays, FaultSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return name_of(info.param);
                         });

}  // namespace
}  // namespace faults
