// The case folders of tests/cases replayed in-process: the dialogue's keys on the fake keyboard,
// the real file host in a temporary folder, the screen model read back as UTF-8 rows.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "genconv/gen_converter.h"
#include "gpnconv/gpn_converter.h"
#include "host/code_page/cp866_glyphs.h"
#include "tests/support/child_process.h"
#include "tests/support/golden_case.h"
#include "tests/support/program_rig.h"

namespace {

using fakes::GoldenCase;
using fakes::GoldenEnding;
using services::RunOutcome;

/// What a run showed and left: its ending, its screen as UTF-8 rows, its cursor, the timer's
/// waits, and how its folder differs from the case's.
struct Seen {
  std::string ending;  // as a case's ending file says it, or what else happened
  int cursor_row = 0;
  int cursor_column = 0;
  int waits = 0;
  std::vector<std::string> rows;
  std::string files;
};

/// The screen model's rows as the terminal shows them: each CP866 byte as its glyph in UTF-8,
/// without trailing blanks.
std::vector<std::string> utf8_rows(const fakes::FakeDisplay& display) {
  std::vector<std::string> rows;
  for (int row = 1; row <= host::kScreenRows; ++row) {
    std::string text;
    for (const char byte : display.row_text(row)) {
      host::append_utf8(text, host::glyph_of(static_cast<uint8_t>(byte)));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

/// The run in this process; `limit` is called once the given files stand.
template <class Program>
Seen run_here(const GoldenCase& c, void (*limit)(const GoldenCase&) = nullptr) {
  fakes::ProgramRig rig;
  for (const auto& [file, bytes] : c.given) {
    fakes::TempDirectory::write_file(file, bytes);
  }
  if (limit != nullptr) {
    limit(c);
  }
  for (const std::string& answer : c.answers) {
    rig.keyboard.type(answer);
    rig.keyboard.type("\r");
  }
  const std::optional<RunOutcome> outcome = services::run_program<Program>(rig.devices());
  // The files are compared in the folder the run had, before the rig removes it.
  return {
      fakes::spelled(outcome),     rig.display.cursor().row,
      rig.display.cursor().column, rig.timer.waits(),
      utf8_rows(rig.display),      fakes::files_difference(c.files_after(), fakes::files_here())};
}

// A run in a child process writes what it saw as lines: the ending, the cursor and the waits,
// the 25 rows, then the files' difference; the parent reads them back.
std::string lines_of(const Seen& seen) {
  std::string text = seen.ending + "\n" + std::to_string(seen.cursor_row) + " " +
                     std::to_string(seen.cursor_column) + " " + std::to_string(seen.waits) + "\n";
  for (const std::string& row : seen.rows) {
    text += row + "\n";
  }
  return text + seen.files;
}

Seen seen_in(const std::string& lines) {
  std::istringstream in(lines);
  Seen seen;
  std::getline(in, seen.ending);
  std::string numbers;
  std::getline(in, numbers);
  std::istringstream(numbers) >> seen.cursor_row >> seen.cursor_column >> seen.waits;
  for (std::string row; seen.rows.size() < host::kScreenRows && std::getline(in, row);) {
    seen.rows.push_back(row);
  }
  seen.files.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return seen;
}

/// The run, in a child process under the case's disk size when it gives one; what went wrong
/// with the child, if anything, stands as its ending.
template <class Program>
Seen run_case(const GoldenCase& c) {
  if (!c.disk_bytes) {
    return run_here<Program>(c);
  }
  return seen_in(fakes::in_child(
      [&] {
        return lines_of(run_here<Program>(c, [](const GoldenCase& limited) {
          const rlimit size{*limited.disk_bytes, *limited.disk_bytes};
          ::setrlimit(RLIMIT_FSIZE, &size);
        }));
      },
      std::chrono::seconds(20)));
}

class GoldenCaseInProcess : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenCaseInProcess, EndsAsTheCaseSays) {
  const GoldenCase& c = GetParam();
  const Seen seen = c.program == "gpnconv" ? run_case<gpnconv::GpnConverter>(c)
                                           : run_case<genconv::GenConverter>(c);
  EXPECT_EQ(seen.ending, fakes::spelled(c.ending)) << c.name;
  const std::string screen = fakes::screen_difference(c.screen, seen.rows);
  EXPECT_TRUE(screen.empty()) << c.name << ": " << screen;
  EXPECT_TRUE(seen.files.empty()) << c.name << ": the files differ\n" << seen.files;
  EXPECT_EQ(seen.cursor_row, c.cursor_row) << c.name;
  EXPECT_EQ(seen.cursor_column, c.cursor_column) << c.name;
  // The message pauses for two seconds: 36 ticks of the PC's timer; nothing else waits.
  EXPECT_EQ(seen.waits, c.ending.kind == GoldenEnding::Kind::message ? 36 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseInProcess,
                         ::testing::ValuesIn(fakes::read_golden_cases(CASES_DIR)),
                         [](const auto& info) { return fakes::test_name_of(info.param); });

}  // namespace
