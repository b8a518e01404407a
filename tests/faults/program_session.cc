#include "tests/faults/program_session.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace faults {

std::vector<std::string> command(const std::string& program, const Limits& limits) {
  if (!limits.file_size && !limits.address_space && limits.peak_memory_file.empty()) {
    return {program};
  }
  std::vector<std::string> argv{RUN_LIMITED};
  if (limits.file_size) {
    argv.insert(argv.end(), {"--file-size", std::to_string(*limits.file_size)});
  }
  if (limits.address_space) {
    argv.insert(argv.end(), {"--address-space", std::to_string(*limits.address_space)});
  }
  if (!limits.peak_memory_file.empty()) {
    argv.insert(argv.end(), {"--peak-memory-to", limits.peak_memory_file});
  }
  argv.push_back(program);
  return argv;
}

bool type_names(e2e::PtySession& session, std::string_view source, std::string_view result) {
  if (!session.wait_for_text(1, "? ", kPatience)) {
    return false;
  }
  session.type(source);
  session.type("\r");
  if (!session.wait_for_text(2, "? ", kPatience)) {
    return false;
  }
  session.type(result);
  session.type("\r");
  return true;
}

std::string report_text(int line, int code) {
  std::string text = " " + std::to_string(line) + " ";
  text.resize(15, ' ');
  return text + std::to_string(code) + " ";
}

std::vector<int> report_rows(const e2e::PtySession& session) {
  static const std::regex report("^ [0-9]+ +[0-9]+ +$");
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) {
    if (std::regex_match(session.row_text(row), report)) {
      rows.push_back(row);
    }
  }
  return rows;
}

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace faults
