/*
 * Reads test cases from folders and gives the texts that compare a run with them. The folder above
 * a case names its program and so the extension; the case's own files hold the typed answers, the
 * expected screen and the ending, the remaining ones are what the run is given, and the "result"
 * folder holds what it should make. A malformed case throws with the path, and often the line, at
 * fault, so that a slip in a case does not pass for a result. The differences come back as text,
 * empty when both sides agree.
 */
#include "tests/support/golden_case.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fakes {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenRows = 25;
// The files a case folder holds besides the ones its run is given.
const char* const kCaseFiles[] = {"keys", "screen", "ending"};

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error(file.string() + ": cannot be read");
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The lines of a text file, each ended by LF (the last one may lack it).
std::vector<std::string> lines_of(const fs::path& file) {
  const std::string text = bytes_of(file);
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    // Without a final LF the search gives npos, which is cut to the text's size: "a\nb" gives "a"
    // and "b", and `from` ends at 4, past the size of 3. Empty lines in between are kept.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

/// The regular files of `folder` (symbolic links followed), by name.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A folder that is not there counts as empty, so a case without "result" expects no files made.
  if (!fs::is_directory(folder)) {
    return files;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename()] = bytes_of(entry.path());
    }
  }
  return files;
}

// Takes digits alone, so a sign is refused. A number too large for an int leaves as the
// std::out_of_range of stoi, without `where`.
int number_in(const std::string& word, const std::string& where) {
  if (word.empty() ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw std::runtime_error(where + ": \"" + word + "\" is not a number");
  }
  return std::stoi(word);
}

/// The words of `rest` split at blanks.
std::vector<std::string> words_of(const std::string& rest) {
  std::istringstream in(rest);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Fills in the ending, the cursor and the optional expectations, one key to a line in any order. A
// repeated key replaces the earlier value, except "stderr", whose lines add up.
void read_ending(const fs::path& file, GoldenCase& c) {
  bool ended = false;
  bool cursor = false;
  int number = 0;
  for (const std::string& line : lines_of(file)) {
    const std::string where = file.string() + ":" + std::to_string(++number);
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    // Only the first blank is dropped. "stderr" uses this text whole, so that further blanks in an
    // expected message survive; the other keys use its words.
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    const std::vector<std::string> words = words_of(rest);
    const auto expect_words = [&](std::size_t count) {
      if (words.size() != count) {
        throw std::runtime_error(where + ": \"" + key + "\" takes " + std::to_string(count) +
                                 " words");
      }
    };
    if (key == "normal" || key == "message") {
      expect_words(0);
      c.ending.kind = key == "normal" ? GoldenEnding::Kind::normal : GoldenEnding::Kind::message;
      ended = true;
    } else if (key == "report") {
      expect_words(2);
      c.ending = {GoldenEnding::Kind::report, number_in(words[0], where),
                  number_in(words[1], where)};
      ended = true;
    } else if (key == "cursor") {
      expect_words(2);
      c.cursor_row = number_in(words[0], where);
      c.cursor_column = number_in(words[1], where);
      cursor = true;
    } else if (key == "exit") {
      expect_words(1);
      c.exit_status = number_in(words[0], where);
    } else if (key == "stderr") {
      c.error_output += rest + "\n";
    } else if (key == "disk") {
      expect_words(1);
      c.disk_bytes = static_cast<std::uint64_t>(number_in(words[0], where));
    } else {
      throw std::runtime_error(where + ": unknown key \"" + key + "\"");
    }
  }
  // The flags record that the lines were there, whatever values they set. "exit", "stderr" and
  // "disk" may be left out.
  if (!ended || !cursor) {
    throw std::runtime_error(file.string() + ": says no ending or no cursor");
  }
  // A "stderr" line with no text still adds an LF, so it needs an "exit" line as well.
  if (!c.error_output.empty() && !c.exit_status) {
    throw std::runtime_error(file.string() + ": stderr without exit");
  }
}

/// `name` with a to z upper-cased, as the dialogue upper-cases a typed name.
std::string upper_cased(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return name;
}

/// Bytes as a C string literal would spell them, for failure messages.
std::string c_string_of(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += std::string("\\") + c;
    } else if (byte < 0x20 || byte == 0x7F) {
      // The longest escape, such as \x1B, takes four characters and the closing zero. Bytes from
      // 80h up are left as they are.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Starts from the given files and lays the made ones over them, so a name in both holds the made
// bytes. No given file is taken to disappear.
std::map<std::string, std::string> GoldenCase::files_after() const {
  std::map<std::string, std::string> after = given;
  for (const auto& [file, bytes] : made) {
    after[file] = bytes;
  }
  return after;
}

// The answer "src" in a .GPN case becomes "SRC.GPN"; the order of the answers is kept.
std::vector<std::string> GoldenCase::command_line_names() const {
  std::vector<std::string> names;
  for (const std::string& answer : answers) {
    names.push_back(upper_cased(answer) + extension);
  }
  return names;
}

// The first answer names the source. File names are upper-cased for the comparison, so a given
// "src.gpn" is found for it too. The pointer leads into `given` and holds only as long as that
// entry does; null means no answer or no such file.
const std::string* GoldenCase::source() const {
  if (answers.empty()) {
    return nullptr;
  }
  for (const auto& [file, bytes] : given) {
    if (upper_cased(file) == command_line_names().front()) {
      return &bytes;
    }
  }
  return nullptr;
}

// Spells an ending in the words the ending file uses. The overload for a run's outcome spells
// these kinds alike, so the two can be compared as strings.
std::string spelled(const GoldenEnding& ending) {
  switch (ending.kind) {
    case GoldenEnding::Kind::normal:
      return "normal";
    case GoldenEnding::Kind::message:
      return "message";
    case GoldenEnding::Kind::report:
      return "report " + std::to_string(ending.line) + " " + std::to_string(ending.code);
  }
  return "";
}

std::string spelled(const std::optional<services::RunOutcome>& outcome) {
  using services::RunOutcome;
  if (!outcome) {
    return "the run did not start";
  }
  switch (outcome->ending) {
    case RunOutcome::Ending::normal:
      return "normal";
    case RunOutcome::Ending::message:
      return "message";
    case RunOutcome::Ending::error_report:
      return "report " + std::to_string(outcome->line) + " " + std::to_string(outcome->error_code);
    // The fatal error and the lost keyboard have no counterpart among the golden endings, so their
    // texts match none of them.
    case RunOutcome::Ending::fatal_error:
      return "the fatal error " + std::to_string(outcome->error_code);
    case RunOutcome::Ending::keyboard_gone:
      return "the keyboard gone at line " + std::to_string(outcome->line);
  }
  return "";
}

// GoogleTest finds this by its name and prints the case's name instead of its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

// GoogleTest takes only letters, digits and underscores in a test name: "gpnconv/a-b" becomes
// "gpnconv_a_b". Names that differ only in the replaced characters come out the same.
std::string test_name_of(const GoldenCase& c) {
  std::string name = c.name;
  for (char& ch : name) {
    const bool plain =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    ch = plain ? ch : '_';
  }
  return name;
}

// `folder` must end without a slash, since the last two parts of the path give the case and its
// program.
GoldenCase read_golden_case(const std::string& folder) {
  const fs::path path(folder);
  GoldenCase c;
  c.program = path.parent_path().filename();
  c.name = c.program + "/" + path.filename().string();
  if (c.program == "gpnconv") {
    c.extension = ".GPN";
  } else if (c.program == "genconv") {
    c.extension = ".GEN";
  } else {
    throw std::runtime_error(folder + ": not under gpnconv/ or genconv/");
  }
  c.given = files_in(path);
  // What is left in `given` goes to the run. "result" is a folder, so it was not picked up.
  for (const char* own : kCaseFiles) {
    c.given.erase(own);
  }
  c.answers = lines_of(path / "keys");
  c.screen = lines_of(path / "screen");
  // Checked before the resize below, which would silently cut the extra rows.
  if (c.screen.size() > kScreenRows) {
    throw std::runtime_error(folder + "/screen: more than 25 rows");
  }
  for (std::size_t row = 0; row < c.screen.size(); ++row) {
    if (c.screen[row].ends_with(' ')) {
      throw std::runtime_error(folder + "/screen:" + std::to_string(row + 1) +
                               ": ends in a blank, which a row never shows");
    }
  }
  // A screen file may stop after its last row with text; the rows it leaves out are expected
  // empty.
  c.screen.resize(kScreenRows);
  read_ending(path / "ending", c);
  c.made = files_in(path / "result");
  return c;
}

std::vector<GoldenCase> read_golden_cases(const std::string& root) {
  std::vector<std::string> folders;
  for (const char* program : {"gpnconv", "genconv"}) {
    // Unlike a missing "result", a missing program folder throws here.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(root) / program)) {
      if (entry.is_directory()) {
        folders.push_back(entry.path());
      }
    }
  }
  // A directory is listed in no particular order; sorting keeps the order of the cases the same
  // from run to run, genconv before gpnconv.
  std::sort(folders.begin(), folders.end());
  std::vector<GoldenCase> cases;
  for (const std::string& folder : folders) {
    cases.push_back(read_golden_case(folder));
  }
  return cases;
}

std::map<std::string, std::string> files_here() {
  return files_in(fs::current_path());
}

std::string screen_difference(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual) {
  if (expected == actual) {
    return "";
  }
  std::string text = "the screen differs (> marks a row that differs)\nexpected:\n";
  const auto listed = [&](const std::vector<std::string>& rows,
                          const std::vector<std::string>& other) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // A row that the other side does not have counts as differing.
      const bool differs = row >= other.size() || rows[row] != other[row];
      const std::string number = std::to_string(row + 1);
      // Row 7, when it differs, starts with ">  7 |". The padding has room for numbers of up to
      // three digits.
      text += (differs ? ">" : " ") + std::string(3 - number.size(), ' ') + number + " |" +
              rows[row] + "\n";
    }
  };
  listed(expected, actual);
  text += "actual:\n";
  listed(actual, expected);
  return text;
}

std::string files_difference(const std::map<std::string, std::string>& expected,
                             const std::map<std::string, std::string>& actual) {
  std::string text;
  for (const auto& [file, bytes] : expected) {
    const auto found = actual.find(file);
    if (found == actual.end()) {
      text += file + ": missing, expected " + c_string_of(bytes) + "\n";
    } else if (found->second != bytes) {
      // The blanks stand in for the file name, so that both spellings start in the same column.
      text += file + ": expected " + c_string_of(bytes) + "\n" + std::string(file.size(), ' ') +
              "  actual   " + c_string_of(found->second) + "\n";
    }
  }
  // The first pass finds missing and changed files; this one finds those that nobody expected.
  for (const auto& [file, bytes] : actual) {
    if (!expected.contains(file)) {
      text += file + ": not expected, holds " + c_string_of(bytes) + "\n";
    }
  }
  return text;
}

}  // namespace fakes
