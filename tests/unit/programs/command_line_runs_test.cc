// A run from the command line against the interactive run of the same source: the same result
// bytes and the same ending, for the examples, the data-line tables, the case folders' sources
// and generated sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "command_line/run_report.h"
#include "genconv/gen_converter.h"
#include "genconv/program_facts.h"
#include "gpnconv/gpn_converter.h"
#include "gpnconv/program_facts.h"
#include "host/quiet/quiet_machine.h"
#include "services/run/run_program.h"
#include "services/text/cp866_literal.h"
#include "tests/support/golden_case.h"
#include "tests/support/program_rig.h"
#include "tests/unit/programs/data_line_tables.h"
#include "tests/unit/programs/program_facts_of.h"

namespace {

using services::RunOutcome;

struct Run {
  std::optional<RunOutcome> outcome;
  std::string result;
  bool told_on_screen = false;  // the screen shows a report or the message
};

// The message as gpnconv shows it, alone on row 13 from column 10.
constexpr services::Cp866Literal kMessage{"Проверьте исходный файл"};

bool told_on_screen(const fakes::ProgramRig& rig) {
  for (int row = 1; row <= host::kScreenRows; ++row) {
    if (fakes::ProgramRig::is_report_row(rig.display.row_text(row))) {
      return true;
    }
  }
  return rig.display.rows(13, 13).front() == std::string(9, ' ') + std::string(kMessage);
}

template <class Program>
Run interactive_run(const std::string& source, const std::string& extension) {
  fakes::ProgramRig rig;
  fakes::TempDirectory::write_file("SRC" + extension, source);
  Run run;
  run.outcome = rig.run<Program>("src", "out");
  run.result = fakes::TempDirectory::contents_of("OUT" + extension);
  run.told_on_screen = told_on_screen(rig);
  return run;
}

// Names the dialogue could not give: lower case, UTF-8, a blank, a backslash, no extension.
template <class Program>
Run command_line_run(
    const std::string& source, const std::string& extension,
    host::QuietMachine::ResultWrites writes = host::QuietMachine::ResultWrites::gathered) {
  fakes::TempDirectory directory;
  fakes::TempDirectory::write_file("съёмка listing", source);
  std::filesystem::create_directory("converted");
  host::QuietMachine machine("съёмка listing", "converted/итог\\1", extension, writes);
  Run run;
  run.outcome = services::run_program<Program>(machine.devices());
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator("converted")) {
    made.push_back(entry.path().filename());
  }
  // The result under the name given, and nothing else.
  EXPECT_EQ(made, std::vector<std::string>{"итог\\1"});
  run.result = fakes::TempDirectory::contents_of("converted/итог\\1");
  return run;
}

using programs_test::facts_of;

/// How the command-line run ended, once it is known to end as the interactive one, with the
/// status that tells what the dialogue's screen tells: 1 for a report or the message.
template <class Program>
std::optional<RunOutcome> expect_same_runs(const std::string& source, const std::string& what) {
  const command_line::ProgramFacts& facts = facts_of<Program>();
  const std::string extension(facts.extension);
  const Run interactive = interactive_run<Program>(source, extension);
  const Run command_line = command_line_run<Program>(source, extension);
  const Run at_once =
      command_line_run<Program>(source, extension, host::QuietMachine::ResultWrites::each_at_once);
  if (!interactive.outcome || !command_line.outcome || !at_once.outcome) {
    ADD_FAILURE() << what << ": a run did not start";
    return std::nullopt;
  }
  EXPECT_EQ(command_line.result, interactive.result) << what;
  EXPECT_EQ(command_line.outcome, interactive.outcome) << what;
  EXPECT_EQ(at_once.result, interactive.result) << what;
  EXPECT_EQ(at_once.outcome, interactive.outcome) << what;
  const command_line::RunReport report = command_line::report_of(
      facts, *command_line.outcome, {"source", "result"}, host::FailureCause::unknown);
  EXPECT_EQ(report.status, interactive.told_on_screen ? 1 : 0) << what << "\n" << report.line;
  return command_line.outcome;
}

std::string example(const std::string& name) {
  std::ifstream file(std::string(EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(CommandLineRun, ConvertsTheExamplesAsTheDialogueDoes) {
  const std::string survey = example("SURVEY.GPN");
  const std::string stations = example("STATIONS.GEN");
  ASSERT_FALSE(survey.empty() || stations.empty());
  expect_same_runs<gpnconv::GpnConverter>(survey, "SURVEY.GPN");
  expect_same_runs<genconv::GenConverter>(stations, "STATIONS.GEN");
  EXPECT_EQ(command_line_run<gpnconv::GpnConverter>(survey, ".GPN").result,
            example("SURVEY-CONVERTED.GPN"));
  EXPECT_EQ(command_line_run<genconv::GenConverter>(stations, ".GEN").result,
            example("STATIONS-CONVERTED.GEN"));
}

TEST(CommandLineRun, ConvertsEveryDataLineOfTheTablesAsTheDialogueDoes) {
  for (const programs_test::DataLineCase& c : programs_test::gpn_data_lines()) {
    expect_same_runs<gpnconv::GpnConverter>(c.line + "\r\nEND\r\n", c.what);
  }
  for (const programs_test::DataLineCase& c : programs_test::gen_data_lines()) {
    expect_same_runs<genconv::GenConverter>("HEAD\r\n" + c.line + "\r\nEND\r\nEND\r\n", c.what);
  }
}

// Every case folder's source, the disk-full ones without their limit: the same run both ways,
// ending as the case says where it sets no limit.
TEST(CommandLineRun, EndsAsTheDialogueDoesForEveryCase) {
  for (const fakes::GoldenCase& c : fakes::read_golden_cases(CASES_DIR)) {
    const std::string* source = c.source();
    if (source == nullptr) {
      continue;  // a missing source: the dialogue and the command line name it differently
    }
    const std::optional<RunOutcome> outcome =
        c.program == "gpnconv" ? expect_same_runs<gpnconv::GpnConverter>(*source, c.name)
                               : expect_same_runs<genconv::GenConverter>(*source, c.name);
    if (outcome && !c.disk_bytes) {
      EXPECT_EQ(fakes::spelled(outcome), fakes::spelled(c.ending)) << c.name;
    }
  }
}

/// Sources made of the pieces the rules turn on: blanks, points, digits, "END" in both cases,
/// tabs, NUL, Cyrillic, LF inside a line, the end-of-file mark, and every kind of line end.
std::string generated_source(std::mt19937& random, bool gen_sections) {
  static const std::vector<std::string> pieces = {
      "  ",       " ",  ".",   "1",   "23", "4.5678",
      "-0.001",   "9.", "END", "end", "\t", std::string(1, '\0'),
      "\xA0\xE1", "X",  "\n",  "\x1A"};
  static const std::vector<std::string> line_ends = {"\r\n", "\r\n", "\r\n", "\r", "\r\n\n", ""};
  std::string source;
  const int lines = std::uniform_int_distribution<int>(0, 8)(random);
  for (int i = 0; i < lines; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind == 0 || (gen_sections && kind == 1)) {
      source += "END";
    } else {
      const int count = std::uniform_int_distribution<int>(0, 7)(random);
      std::string line = gen_sections ? "" : "  ";
      for (int p = 0; p < count; ++p) {
        line += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      }
      source += line;
    }
    source +=
        line_ends[std::uniform_int_distribution<std::size_t>(0, line_ends.size() - 1)(random)];
  }
  return source;
}

TEST(CommandLineRun, ConvertsGeneratedSourcesAsTheDialogueDoes) {
  std::mt19937 random(20261220);
  // How the runs ended, to show the sources reach every ending.
  std::set<RunOutcome::Ending> gpn_endings;
  std::set<RunOutcome::Ending> gen_endings;
  for (int i = 0; i < 300; ++i) {
    const std::string gpn = generated_source(random, false);
    if (const auto outcome =
            expect_same_runs<gpnconv::GpnConverter>(gpn, "generated .GPN " + std::to_string(i))) {
      gpn_endings.insert(outcome->ending);
    }
    const std::string gen = generated_source(random, true);
    if (const auto outcome =
            expect_same_runs<genconv::GenConverter>(gen, "generated .GEN " + std::to_string(i))) {
      gen_endings.insert(outcome->ending);
    }
  }
  using Ending = RunOutcome::Ending;
  EXPECT_EQ(gpn_endings, (std::set<Ending>{Ending::normal, Ending::message, Ending::error_report}));
  EXPECT_EQ(gen_endings, (std::set<Ending>{Ending::normal, Ending::error_report}));
}

}  // namespace
