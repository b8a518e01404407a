// A big source through the real programs: converted whole, in memory that does not grow with
// the file. BIG_FILE_MEGABYTES sets the size, 4 by default (scripts/sweeps.sh runs 100).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/faults/program_session.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace faults {
namespace {

using e2e::dump;

struct BigCase {
  const char* name;
  std::string program;
  std::string extension;
  std::string head;  // before the repeated lines, in source and result
  std::string line;
  std::string converted_line;
  std::string tail;
};

// The case by name in test listings.
void PrintTo(const BigCase& c, std::ostream* out) {
  *out << c.name;
}

std::size_t megabytes_wanted() {
  const char* asked = std::getenv("BIG_FILE_MEGABYTES");
  return asked != nullptr ? std::strtoull(asked, nullptr, 10) : 4;
}

/// Writes head, `count` lines and tail to `path` without holding them all in memory.
void write_repeated(const std::string& path, const BigCase& c, const std::string& line,
                    std::size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << c.head;
  std::string block;
  for (int i = 0; i < 4096; ++i) {
    block += line;
  }
  for (std::size_t written = 0; written < count; written += 4096) {
    out.write(block.data(), static_cast<std::streamsize>(
                                line.size() * std::min<std::size_t>(4096, count - written)));
  }
  out << c.tail;
}

/// Whether `path` holds head, `count` times `line`, then tail; read a block at a time.
bool holds_repeated(const std::string& path, const BigCase& c, const std::string& line,
                    std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string piece(c.head.size(), '\0');
  if (!in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || piece != c.head) {
    return false;
  }
  piece.resize(line.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || piece != line) {
      return false;
    }
  }
  const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return rest == c.tail;
}

/// Converts a source of `count` lines; the program's peak resident memory in kilobytes.
long peak_kilobytes_converting(const BigCase& c, std::size_t count) {
  fakes::TempDirectory directory;
  write_repeated("SRC" + c.extension, c, c.line, count);
  const std::string peak_file = directory.path() + "/peak";
  {
    e2e::PtySession session(
        command(c.program, {.file_size = {}, .address_space = {}, .peak_memory_file = peak_file}));
    if (!e2e::type_names(session, "src", "out", kPatience)) {
      ADD_FAILURE() << dump(session);
      return -1;
    }
    EXPECT_TRUE(e2e::exited_with_zero(session.wait_for_exit(std::chrono::minutes(10))))
        << dump(session);
    EXPECT_TRUE(report_rows(session).empty()) << dump(session);
  }
  EXPECT_TRUE(holds_repeated("OUT" + c.extension, c, c.converted_line, count)) << count;
  EXPECT_TRUE(holds_repeated("SRC" + c.extension, c, c.line, count)) << count;
  return std::strtol(TempDirectory::contents_of(peak_file).c_str(), nullptr, 10);
}

class BigFile : public ::testing::TestWithParam<BigCase> {};

TEST_P(BigFile, IsConvertedInMemoryThatDoesNotGrow) {
  const BigCase& c = GetParam();
  // Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB before reuse; the
  // program's own memory is what is measured here.
  ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0", 1);
  const std::size_t lines = megabytes_wanted() * 1024 * 1024 / c.line.size();
  // What the first lines cost (buffers, the allocator's first blocks) is paid once: from an
  // eighth of the file to the whole of it, the peak stays where it was.
  const long eighth = peak_kilobytes_converting(c, lines / 8);
  const long whole = peak_kilobytes_converting(c, lines);
  ASSERT_GT(eighth, 0);
  std::printf("%s: peak %ld kB for %zu lines, %ld kB for %zu lines\n", c.name, eighth, lines / 8,
              whole, lines);
  // A line kept, or a block lost, per line would cost megabytes here; the sanitizers' allocator
  // alone moves the peak by a few hundred kilobytes.
  EXPECT_LE(whole, eighth + 1024) << "kilobytes";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BigFile,
    ::testing::Values(BigCase{"gpnconv", kGpnconv, ".GPN", "", "  1001  12.345  100.000\r\n",
                              "  1001  12345.  100000.\r\n", "END\r\n"},
                      BigCase{"genconv", kGenconv, ".GEN", "STATION 1\r\n", "101 1234.567\r\n",
                              "101 1234567.\r\n", "END\r\nEND\r\n"}),
    [](const ::testing::TestParamInfo<BigCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults
