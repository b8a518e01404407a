// read_line over a file of arbitrary bytes, compared line by line with the reading rules applied
// to the whole file at once (no blocks), so that the 128-byte refills cannot change a line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dos_lines.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/memory_dos_files.h"
#include "tests/support/test_services.h"

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr char kCr = '\r';
constexpr char kLf = '\n';

/// The lines the rules give for `file`: the data ends at the first 1Ah; a CR ends a line unless
/// it follows an LF, and the LFs right behind it go; a line stops at 255 bytes, a line end right
/// behind them belonging to it.
std::vector<std::string> lines_of(std::string_view file) {
  const std::string_view data = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  const auto skip_line_feeds = [&] {
    while (at < data.size() && data[at] == kLf) {
      ++at;
    }
  };
  while (at < data.size()) {
    std::string line;
    while (at < data.size()) {
      const char byte = data[at++];
      if (byte == kCr && (line.empty() || line.back() != kLf)) {
        skip_line_feeds();
        break;
      }
      line.push_back(byte);
      if (line.size() == kLongestLine) {
        if (line.back() != kLf && at < data.size() && data[at] == kCr) {
          ++at;
          skip_line_feeds();
        }
        break;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  fakes::FakeDevices devices;
  fakes::MemoryDosFiles dos;
  fakes::TestServices run(devices.with_files(dos));
  services::Files& files = run.files;
  dos.put("SRC.TXT", file);

  const std::vector<std::string> expected = lines_of(file);
  files.open_file("src.txt", services::FileMode::input, 1);
  for (const std::string& line : expected) {
    const services::Text read = files.read_line(1);
    fuzzing::check(std::string_view(read) == line, "read_line gives the lines the rules give");
  }
  // The end is final: every further read raises 62.
  for (int again = 0; again < 2; ++again) {
    int16_t code = 0;
    try {
      files.read_line(1);
    } catch (const services::RaisedError& raised) {
      code = raised.code;
    }
    fuzzing::check(code == 62, "a read after the last line raises 62");
  }
  fuzzing::check(run.texts.bytes_in_use() == 0, "the lines read leave no storage in use");

  // The findings cut the same lines from the bytes as they are read, in pieces of any size.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{128}, size % 200 + 1}) {
    findings::DosLines cutter;
    std::vector<std::string> cut;
    const auto keep = [&](std::string_view line) { cut.emplace_back(line); };
    for (std::size_t at = 0; at < file.size(); at += piece) {
      cutter.take(std::string_view(file).substr(at, piece), keep);
    }
    cutter.end(keep);
    fuzzing::check(cut == expected, "the findings cut the lines read_line gives");
  }
  return 0;
}
