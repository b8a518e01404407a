// Lines paired in step with the source, where source and result stand, give the findings that
// lines cut and paired one at a time give: for lines that switch between the two ways, for result
// pieces of any size, and for seeded sources and results in seeded pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "findings/dos_lines.h"
#include "findings/file_findings.h"
#include "findings/line_findings.h"
#include "findings/line_in_step.h"
#include "tests/unit/findings/checked_run.h"

namespace findings_test {
namespace {

using findings::Finding;
using findings::Program;

struct Found {
  std::vector<Finding> findings;
  std::string cause;
  friend bool operator==(const Found&, const Found&) = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  for (const Finding& finding : found.findings) {
    *out << "\n  " << finding.line << ": " << finding.text;
  }
  *out << "\n  cause: " << found.cause;
}

/// How the bytes come: the source in pieces of `read_piece`, each source line read `margin` bytes
/// past its CR before the result line written for it ends; the result in pieces of `write_piece`.
struct Feeding {
  std::size_t read_piece;
  std::size_t write_piece;
  std::size_t margin;
};

/// Where the reader has each source line whole: behind its CR, or behind its 255th byte.
std::vector<std::size_t> source_line_ends(const std::string& source) {
  std::vector<std::size_t> ends;
  findings::DosLines lines;
  lines.take(source, [&](std::string_view line) {
    const auto start = static_cast<std::size_t>(line.data() - source.data());
    ends.push_back(std::min(source.size(), start + line.size() + 1));
  });
  ends.push_back(source.size());  // a line the end of the bytes ends
  return ends;
}

Found fed(Program program, const std::string& source, const std::string& result, int32_t lines_read,
          Feeding how, bool judge_lines = true) {
  Found found;
  findings::FileFindings file(
      program, "source", [&](const Finding& finding) { found.findings.push_back(finding); },
      judge_lines);
  const std::vector<std::size_t> ends = source_line_ends(source);
  std::size_t read = 0;
  const auto read_up_to = [&](std::size_t offset) {
    while (read < std::min(offset, source.size())) {
      const std::size_t count = std::min(how.read_piece, source.size() - read);
      file.read(std::string_view(source).substr(read, count));
      read += count;
      if (read == source.size()) {
        file.read_to_the_end();
      }
    }
  };
  std::size_t lines_ended = 0;
  for (std::size_t at = 0; at < result.size(); at += how.write_piece) {
    const std::string_view piece = std::string_view(result).substr(at, how.write_piece);
    for (std::size_t i = at; i < at + piece.size(); ++i) {
      lines_ended += i > 0 && result[i - 1] == '\r' && result[i] == '\n';
    }
    read_up_to(lines_ended == 0 ? 0 : ends[std::min(lines_ended, ends.size()) - 1] + how.margin);
    file.written(piece);
  }
  read_up_to(source.size());
  file.finish(lines_read, false);
  found.cause = file.cause_of_failure();
  return found;
}

constexpr Feeding kByteByByte{1, 1, 0};

const std::string kGpnFaithful = "  1001  12.345  100.000\r\n";
const std::string kGenFaithful = "101 1234.567\r\n";

std::string times(const std::string& line, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += line;
  }
  return lines;
}

// Sources whose lines switch between the two ways, each converted by the program: the findings
// of its run, and of its bytes fed in pieces of every size, are those of its bytes fed byte by
// byte.
TEST(PairedInStep, LinesThatSwitchWaysAreFoundAsWhenCutOneByOne) {
  const std::string run = times(kGpnFaithful, 4);
  const std::string gen_run = times(kGenFaithful, 4);
  const std::string long_data = "  1  " + std::string(240, '1') + ".000";
  const struct {
    const char* what;
    bool gpnconv;
    std::string source;
  } cases[] = {
      {"an unfaithful line in a run of faithful ones", true,
       run + "  1  1.000  2.5\r\n" + run + "END\r\n"},
      {"two unfaithful lines in a row", true,
       run + "  7  1.5  2.250\r\n  1002 -0.500 -3.250\r\n" + run + "END\r\n"},
      {"a line behind the end marker", true, run + "END\r\n" + run},
      {"an LF alone", true, run + "  1  1.500\n  2.250\r\n" + run + "END\r\n"},
      {"CR LF LF", true, run + "  1  1.500  2.250\r\n\n" + run + "END\r\n"},
      {"CR CR LF", true, run + "  1  1.500  2.250\r\r\n" + run + "END\r\n"},
      {"a lone CR", true, run + "  1  1.500  2.250\r  2  1.000  2.000\r\n" + run + "END\r\n"},
      {"a 1Ah", true, run + "\x1A" + run + "END\r\n"},
      {"a 1Ah inside a line", true,
       run +
           "  1  1.5\x1A"
           "00  2.000\r\n" +
           run + "END\r\n"},
      {"a line of 254 bytes", true, run + long_data.substr(0, 250) + ".000\r\n" + run + "END\r\n"},
      {"a line of 255 bytes", true, run + long_data.substr(0, 251) + ".000\r\n" + run + "END\r\n"},
      {"a line of 256 bytes", true, run + long_data.substr(0, 252) + ".000\r\n" + run + "END\r\n"},
      {"lines of 255 to 257 bytes without a point", true,
       run + "  1  " + std::string(250, '7') + "\r\n  1  " + std::string(251, '7') + "\r\n  1  " +
           std::string(252, '7') + "\r\n" + run + "END\r\n"},
      {"a CR behind an LF", true, run + "  1 \n\r\n" + run + "END\r\n"},
      {"a byte-order mark", true, "\xEF\xBB\xBF" + run + "END\r\n"},
      {"an end in small letters", true, run + "end\r\n" + run + "END\r\n"},
      {"no end marker, the last line without a line end", true, run + "  1  1.500  2.250"},
      {"the end marker without a line end", true, run + "END"},
      {"a tab in a faithful line", true, run + "  1\t2  1.500  2.250\r\n" + run + "END\r\n"},
      {"genconv: sections", false,
       "STATION 1.500\r\n" + gen_run + "END\r\nSTATION 2\r\n" + gen_run + "101 2.5\r\n" + gen_run +
           "END\r\nEND\r\n" + gen_run},
      {"genconv: an empty line and a header of END", false,
       "END 2.5\r\n" + gen_run + "\r\n" + gen_run + "END\r\nEND 1.500\r\nEND\r\n"},
      {"genconv: the file ends without the second END", false, "H\r\n" + gen_run + "END\r\n"},
  };
  for (const auto& c : cases) {
    const Checked checked = c.gpnconv ? checked_run<gpnconv::GpnConverter>(c.source)
                                      : checked_run<genconv::GenConverter>(c.source);
    const Program program = c.gpnconv ? Program::gpnconv : Program::genconv;
    const int32_t lines_read = command_line::source_lines_read(checked.outcome);
    EXPECT_EQ(fed(program, c.source, checked.result, lines_read, kByteByByte).findings,
              checked.findings)
        << c.what;
    for (const bool judged : {true, false}) {
      const Found one_by_one =
          fed(program, c.source, checked.result, lines_read, kByteByByte, judged);
      for (std::size_t piece = 2; piece <= checked.result.size() + 1; ++piece) {
        for (const Feeding how : {Feeding{c.source.size(), piece, 0}, Feeding{1, piece, 0},
                                  Feeding{1, piece, 1}, Feeding{128, piece, 2}}) {
          ASSERT_EQ(fed(program, c.source, checked.result, lines_read, how, judged), one_by_one)
              << c.what << (judged ? "" : ", not judged") << ", pieces of " << how.read_piece
              << " and " << how.write_piece;
        }
      }
    }
  }
}

// Paired in step, a run keeps the bytes read a block or so: the source read a little at a time
// ahead of a result written in blocks that end inside lines.
TEST(PairedInStep, TheBytesReadInStepAreKeptAFewBlocksAtMost) {
  const std::string lines = times(kGpnFaithful, 4000);
  const std::string results = times("  1001  12345.  100000.\r\n", 4000);
  std::vector<Finding> found;
  findings::FileFindings file(Program::gpnconv, "source",
                              [&](const Finding& finding) { found.push_back(finding); });
  constexpr std::size_t kBlock = 64 * 1024;
  std::size_t most = 0;
  std::size_t written = 0;
  for (int round = 0; round < 100; ++round) {  // 10 MB
    for (std::size_t at = 0; at < lines.size(); at += 128) {
      file.read(std::string_view(lines).substr(at, 128));
      const std::size_t read = round * lines.size() + std::min(at + 128, lines.size());
      if (read - written > kBlock + 200) {
        const std::size_t from = written % results.size();
        const std::size_t piece = std::min(kBlock, results.size() - from);
        file.written(std::string_view(results).substr(from, piece));
        written += piece;
      }
      most = std::max(most, file.bytes_kept());
    }
  }
  EXPECT_LE(most, 4 * kBlock);
  EXPECT_EQ(found, std::vector<Finding>{});
}

// The program's points moved in `line`, as a faithful result has them.
std::string moved(Program program, std::string line) {
  std::size_t i = 0;
  if (program == Program::gpnconv) {
    i = std::min(line.find(' ', 2), line.size());
  }
  const auto digit = [&](std::size_t at) { return line[at] >= '0' && line[at] <= '9'; };
  for (; i + 3 < line.size(); ++i) {
    if (line[i] == '.' && digit(i + 1) && digit(i + 2) && digit(i + 3)) {
      std::rotate(line.begin() + static_cast<std::ptrdiff_t>(i),
                  line.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  line.begin() + static_cast<std::ptrdiff_t>(i + 4));
      i += 3;
    }
  }
  return line;
}

// A result far behind its source: the bytes read are cut all at once, past a bound, wherever a
// line stands across it, and its lines are found as when cut one by one.
TEST(PairedInStep, LinesCutAllAtOnceFarAheadOfTheResultAreFoundAsWhenCutOneByOne) {
  std::string source;
  std::string result;
  for (int i = 0; i < 12'000; ++i) {
    std::string line = "  " + std::to_string(i) + "  12.345  100.000";
    std::string written = moved(Program::gpnconv, line);
    if (i % 997 == 500) {
      line[7] = written[7] = '\n';  // an LF alone, told where it stands
    } else if (i % 1409 == 700) {
      written.back() = '9';  // a byte the rules did not write
    }
    source += line + "\r\n";
    result += written + "\r\n";
  }
  source += "END\r\n";
  result += "END\r\n";
  const int32_t lines_read = 12'001;
  const Found one_by_one =
      fed(Program::gpnconv, source, result, lines_read, Feeding{1, 1, source.size()});
  ASSERT_GT(one_by_one.findings.size(), 10u);
  for (const Feeding how : {Feeding{4096, 65'536, source.size()}, Feeding{333, 7, source.size()},
                            Feeding{128, 65'536, 0}}) {
    EXPECT_EQ(fed(Program::gpnconv, source, result, lines_read, how), one_by_one)
        << "pieces of " << how.read_piece << " and " << how.write_piece;
  }
}

TEST(PairedInStep, SeededSourcesAndResultsInSeededPiecesAreFoundAsWhenCutOneByOne) {
  std::mt19937 random(20261222);
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  const auto number = [&] {
    std::string text = pick(4) == 0 ? "-" : "";
    text += std::to_string(pick(10000));
    const std::size_t digits = pick(8) == 0 ? pick(5) : 3;
    text += "." + std::to_string(pick(10000) + 10000).substr(5 - std::min<std::size_t>(digits, 4));
    return text.substr(0, pick(20) == 0 ? text.size() - 1 : text.size());
  };
  const std::string ends[] = {"\r\n", "\r\n", "\r\n", "\r\n",   "\r\n",   "\r\n", "\r\n",
                              "\r\n", "\n",   "\r",   "\r\n\n", "\r\r\n", "",     "\x1A"};
  for (const Program program : {Program::gpnconv, Program::genconv}) {
    for (int round = 0; round < 600; ++round) {
      std::string source;
      std::string result;
      const std::size_t count = pick(40);
      for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        switch (pick(12)) {
          case 0:
            line = "END";
            break;
          case 1:
            line = pick(2) == 0 ? "" : "  ";
            break;
          case 2:
            line = "  1  " + std::string(245 + pick(15), '7') + (pick(2) == 0 ? ".000" : "");
            break;
          case 3:
            line = "STATION " + number();
            break;
          default:
            line = program == Program::gpnconv
                       ? "  " + std::to_string(pick(2000)) + "  " + number() + "  " + number()
                       : std::to_string(pick(2000)) + " " + number();
        }
        if (pick(20) == 0) {  // an odd byte inside, kept in the result too
          line.insert(pick(line.size() + 1), 1, "\x1A\n\r\t"[pick(4)]);
        }
        std::string written = moved(program, line);
        if (pick(8) == 0 && !written.empty()) {
          written[pick(written.size())] = " .5\r\n"[pick(5)];
        }
        source += line + (ends[pick(std::size(ends))].substr(0, pick(100) == 0 ? 0 : 9));
        result += written + "\r\n";
      }
      const auto lines_read = static_cast<int32_t>(count);
      const bool judged = pick(3) != 0;
      const Found one_by_one = fed(program, source, result, lines_read, kByteByByte, judged);
      const Feeding how{1 + pick(300), 1 + pick(pick(2) == 0 ? 64 : 70'000), pick(4)};
      ASSERT_EQ(fed(program, source, result, lines_read, how, judged), one_by_one)
          << "round " << round << (judged ? "" : ", not judged") << ", pieces of " << how.read_piece
          << " and " << how.write_piece << ", margin " << how.margin;
    }
  }
}

constexpr std::size_t kNone = std::string_view::npos;

// What the pairing in step must find, by the reader's rules and the look in place: the length of
// a plain line without control bytes whose result is faithful in place, else kNone.
std::size_t plain_and_faithful(Program program, std::string_view source, bool source_ends,
                               std::string_view result) {
  const std::size_t end = source.find('\r');
  const bool plain = end < findings::DosLines::kLongestLine && end + 1 < source.size() &&
                     source[end + 1] == '\n' &&
                     (end + 2 < source.size() ? source[end + 2] != '\n' : source_ends) &&
                     std::none_of(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(end),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return plain && result.substr(end).starts_with("\r\n") &&
                 findings::faithful_in_place(program, source.substr(0, end), result.substr(0, end))
             ? end
             : kNone;
}

// Seeded lines, most of them faithful, some changed a byte, each with more lines behind it: the
// look finds what the reader's rules and the look in place find, no more and no fewer.
TEST(PairedInStep, TheLookFindsThePlainFaithfulLinesExactly) {
  std::mt19937 random(20261223);
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  const std::string bytes = "0123456789.. -\t\r\nE";
  int faithful = 0;
  for (const Program program : {Program::gpnconv, Program::genconv}) {
    for (int round = 0; round < 20000; ++round) {
      std::string line = program == Program::gpnconv ? "  " : "";
      const std::size_t length = pick(pick(8) == 0 ? 260 : 40);
      while (line.size() < length) {
        line += bytes[pick(bytes.size() - 3)];
      }
      std::string written = moved(program, line);
      if (pick(4) == 0 && !line.empty()) {
        (pick(2) == 0 ? line : written)[pick(line.size())] = bytes[pick(bytes.size())];
      }
      const std::string behind = std::string("\r\n\n\x1A").substr(0, 2 + pick(3) / 2);
      // A line behind that is paired in no step: the look stops there.
      const std::string source = line + behind + "END 1234.567\r\n";
      const std::string result = written + "\r\nEND 1234.567\r\n";
      const std::size_t expected = plain_and_faithful(program, source, false, result);
      const findings::LinesInStep found = findings::lines_in_step(program, source, false, result);
      faithful += expected != kNone;
      ASSERT_EQ(found.lines, expected == kNone ? 0u : 1u)
          << (program == Program::gpnconv ? "gpnconv " : "genconv ") << '"' << line << "\" and \""
          << written << '"';
      ASSERT_EQ(found.source_bytes, found.lines == 0 ? 0 : expected + 2);
      ASSERT_EQ(found.result_bytes, found.source_bytes);
    }
  }
  EXPECT_GT(faithful, 2000);  // many lines are the commonest kind
}

}  // namespace
}  // namespace findings_test
