// Writes large, well-formed sources for the benchmarks, the same bytes for the same seed:
//   make_sources SEED DATA_LINES DIRECTORY [SECTION_LINES]
// DIRECTORY/BENCH.GPN: DATA_LINES lines of three fields with three decimals, then END.
// DIRECTORY/BENCH.GEN: the same number of data lines of two fields, in sections of SECTION_LINES
// (1,000 unless given), each behind a header and closed by END, and a second END at the end.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr long kLinesPerSection = 1000;  // unless given

/// A value with one to four digits before the point and three behind it, a quarter negative.
void append_value(std::string& line, std::mt19937_64& random) {
  const uint64_t bits = random();
  if (bits % 4 == 0) {
    line += '-';
  }
  static constexpr uint64_t kScales[] = {10, 100, 1000, 10000};
  char digits[32];
  const uint64_t whole = (bits >> 8) % kScales[(bits >> 2) % 4];
  const uint64_t fraction = (bits >> 32) % 1000;
  line.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
  line += '.';
  line += static_cast<char>('0' + fraction / 100);
  line += static_cast<char>('0' + fraction / 10 % 10);
  line += static_cast<char>('0' + fraction % 10);
}

class Output {
 public:
  explicit Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), path_(path) {
    if (file_ == nullptr) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
  ~Output() {
    if (std::fclose(file_) != 0) {
      std::perror(path_.c_str());
      std::exit(1);
    }
  }
  void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
  }

 private:
  std::FILE* file_;
  std::string path_;
};

void write_gpn(const std::string& path, long data_lines, std::mt19937_64& random) {
  Output out(path);
  std::string line;
  for (long i = 0; i < data_lines; ++i) {
    line = "  ";
    append_value(line, random);
    line += "  ";
    append_value(line, random);
    line += "  ";
    append_value(line, random);
    out.line(line);
  }
  out.line("END");
}

void write_gen(const std::string& path, long data_lines, long section_lines,
               std::mt19937_64& random) {
  Output out(path);
  std::string line;
  long section = 0;
  for (long written = 0; written < data_lines; ++section) {
    out.line("STATION " + std::to_string(section + 1) + " SURVEYED 2024");
    for (long i = 0; i < section_lines && written < data_lines; ++i, ++written) {
      line.clear();
      append_value(line, random);
      line += ' ';
      append_value(line, random);
      out.line(line);
    }
    out.line("END");
  }
  out.line("END");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s SEED DATA_LINES DIRECTORY [SECTION_LINES]\n", argv[0]);
    return 2;
  }
  const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const long data_lines = std::strtol(argv[2], nullptr, 10);
  const std::string directory = argv[3];
  const long section_lines = argc == 5 ? std::strtol(argv[4], nullptr, 10) : kLinesPerSection;
  if (section_lines < 1) {
    std::fprintf(stderr, "%s: SECTION_LINES must be 1 or more\n", argv[0]);
    return 2;
  }
  std::mt19937_64 random(seed);
  write_gpn(directory + "/BENCH.GPN", data_lines, random);
  write_gen(directory + "/BENCH.GEN", data_lines, section_lines, random);
  return 0;
}
