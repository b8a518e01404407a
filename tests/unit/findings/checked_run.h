#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "command_line/program_main.h"
#include "findings/file_findings.h"
#include "genconv/gen_converter.h"
#include "genconv/program_facts.h"
#include "gpnconv/gpn_converter.h"
#include "gpnconv/program_facts.h"
#include "tests/support/temp_directory.h"
#include "tests/unit/programs/program_facts_of.h"

namespace findings {

/// For test failures: "3: ...".
inline void PrintTo(const Finding& finding, std::ostream* out) {
  *out << finding.line << ": " << finding.text;
}

}  // namespace findings

namespace findings_test {

/// A run from the command line of `Program`, in-process, with what its findings found.
struct Checked {
  std::vector<findings::Finding> findings;
  std::string cause;  // of a failure, where the source shows it
  services::RunOutcome outcome;
  std::string result;  // what the result file holds
};

using programs_test::facts_of;

/// `source` converted (or with `write_nothing` checked) as the command line does it.
template <class Program>
Checked checked_run(const std::string& source, bool write_nothing = false) {
  fakes::TempDirectory directory;
  fakes::TempDirectory::write_file("source", source);
  Checked checked;
  const command_line::ProgramFacts& facts = facts_of<Program>();
  findings::FileFindings file(
      command_line::rules_of(facts), "source",
      [&](const findings::Finding& found) { checked.findings.push_back(found); });
  const command_line::detail::WatchedRun run = command_line::detail::watched_run<Program>(
      "source", "result", file, write_nothing, host::QuietMachine::ResultWrites::gathered);
  EXPECT_TRUE(run.outcome.has_value());
  if (run.outcome) {
    checked.outcome = *run.outcome;
  }
  checked.cause = file.cause_of_failure();
  if (fakes::TempDirectory::exists("result")) {
    checked.result = fakes::TempDirectory::contents_of("result");
  }
  return checked;
}

}  // namespace findings_test
