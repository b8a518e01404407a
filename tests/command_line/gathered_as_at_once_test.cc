// A run from the command line that gathers its result leaves what a run that writes each value at
// once (-u) leaves: the same status, the same lines on standard error (the warnings and the
// failure line) and the same result bytes, for seeded odd sources of both programs, whole and
// under a file-size limit. Gathered, the result comes in blocks of 64 KiB and most lines are
// paired in step with the source; at once, a value at a time and each line on its own.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/program_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"

namespace command_line_test {
namespace {

using fakes::TempDirectory;
using faults::kGenconv;
using faults::kGpnconv;

struct Program {
  std::string path;
  std::string extension;
  bool sections;  // genconv: a header, data lines and END, closed by a second END
};

std::string pick(std::mt19937& random, const std::vector<std::string>& choices) {
  return choices[random() % choices.size()];
}

std::string number(std::mt19937& random) {
  std::string digits = std::to_string(random() % 100000);
  const std::size_t behind = std::vector<std::size_t>{0, 1, 2, 3, 3, 3, 3, 4}[random() % 8];
  if (behind != 0 || random() % 2 == 0) {
    digits += '.';
    for (std::size_t i = 0; i < behind; ++i) {
      digits += static_cast<char>('0' + random() % 10);
    }
  }
  return random() % 6 == 0 ? "-" + digits : digits;
}

std::string data_line(std::mt19937& random, const Program& program) {
  const std::string field = std::to_string(random() % 10000);
  const std::string first = number(random);
  return program.sections ? field + " " + first
                          : "  " + field + "  " + first + "  " + number(random);
}

// Short runs of the bytes the rules and the line reader decide on, or a line past 255 bytes.
std::string odd_line(std::mt19937& random, const Program& program) {
  static const std::string kBytes(" . .019-\taEND\x1A\0\xFF\n\r", 19);
  if (random() % 8 == 0) {
    const std::size_t length = 250 + random() % 20;
    return std::string(length, pick(random, {" ", "1", "."})[0]);
  }
  std::string line = random() % 2 == 0 ? data_line(random, program) : "";
  for (std::size_t n = random() % 4 + (line.empty() ? 1 : 0); n > 0; --n) {
    line.insert(random() % (line.size() + 1), 1, kBytes[random() % kBytes.size()]);
  }
  return line;
}

std::string line_end(std::mt19937& random) {
  return random() % 10 < 7 ? "\r\n" : pick(random, {"\r", "\n", "\r\n\n", ""});
}

// Faithful lines with odd ones among them; one in five past 64 KiB, so that the gathered result
// is written in more than one block.
std::string source(std::mt19937& random, const Program& program) {
  const bool big = random() % 5 == 0;
  std::string bytes = program.sections ? "STATION 1\r\n" : "";
  for (std::size_t lines = big ? 3000 + random() % 3000 : random() % 40; lines > 0; --lines) {
    const bool odd = random() % (big ? 400 : 4) == 0;
    bytes += odd ? odd_line(random, program) : data_line(random, program);
    bytes += odd ? line_end(random) : "\r\n";
    if (program.sections && random() % 30 == 0) {
      bytes += "END\r\nSTATION 2\r\n";
    }
  }
  if (random() % 6 != 0) {
    bytes += program.sections ? "END\r\nEND\r\n" : "END\r\n";
  }
  if (random() % 4 == 0) {
    bytes += data_line(random, program) + "\r\n";
  }
  return bytes;
}

struct Left {
  std::optional<int> status;
  std::string error_output;
  std::string result;
};

Left run(const Program& program, const std::string& source_bytes, bool at_once,
         std::optional<std::size_t> file_size) {
  TempDirectory directory;
  const std::string name = "SRC" + program.extension;
  TempDirectory::write_file(name, source_bytes);
  std::vector<std::string> argv = {program.path};
  if (at_once) {
    argv.emplace_back("-u");
  }
  argv.insert(argv.end(), {name, "OUT"});
  fakes::Start start;
  if (file_size) {
    start.file_size_limit(*file_size);
  }
  const fakes::Ended ended = fakes::run_without_terminal(argv, start);
  return {ended.status, ended.error_output, TempDirectory::contents_of("OUT")};
}

/// The gathered run's ending, as expect_the_same found it.
Left expect_the_same(const Program& program, const std::string& source_bytes,
                     std::optional<std::size_t> file_size, const std::string& what) {
  const Left gathered = run(program, source_bytes, false, file_size);
  const Left at_once = run(program, source_bytes, true, file_size);
  EXPECT_TRUE(gathered.status) << what;
  EXPECT_EQ(gathered.status, at_once.status) << what;
  EXPECT_EQ(gathered.error_output, at_once.error_output) << what;
  EXPECT_EQ(gathered.result, at_once.result) << what;
  return gathered;
}

TEST(GatheredAsAtOnce, SeededOddSourcesWholeAndUnderAFileSizeLimit) {
  for (const Program& program :
       {Program{kGpnconv, ".GPN", false}, Program{kGenconv, ".GEN", true}}) {
    std::mt19937 random(20261220);
    // What the runs told, to show that the sources reach warnings and failures whole.
    bool warned = false;
    bool failed = false;
    for (int i = 0; i < 40; ++i) {
      const std::string bytes = source(random, program);
      const std::string what = program.path + " source " + std::to_string(i);
      const Left whole = expect_the_same(program, bytes, std::nullopt, what);
      warned = warned || whole.error_output.find(" becomes ") != std::string::npos;
      failed = failed || whole.status == 1;
      // A limit anywhere in the result, or at the edge of a gathered block.
      const std::size_t size = whole.result.size();
      const std::size_t limit =
          size > 65536 && random() % 2 == 0 ? 65535 + random() % 3 : random() % (size + 1);
      expect_the_same(program, bytes, limit, what + ", limit " + std::to_string(limit));
    }
    EXPECT_TRUE(warned) << program.path;
    EXPECT_TRUE(failed) << program.path;
  }
}

}  // namespace
}  // namespace command_line_test
