// The source's lines as the findings cut them, held to the services' reader itself: the same
// lines for the same bytes, whatever pieces the bytes come in.

#include "findings/dos_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "tests/support/memory_dos_files.h"
#include "tests/support/test_services.h"

namespace {

using Lines = std::vector<std::string>;

// The lines read_line gives for `bytes`, up to its 62.
Lines read_line_lines(const std::string& bytes) {
  // The reference side of the comparison: the bytes become SRC.TXT in memory and are read back
  // through the same Files calls a program uses.
  fakes::FakeDevices devices;
  fakes::MemoryDosFiles dos;
  fakes::TestServices run(devices.with_files(dos));
  services::Files& files = run.files;
  dos.put("SRC.TXT", bytes);
  files.open_file("src.txt", services::FileMode::input, 1);
  Lines lines;
  // The loop has no other way out than the error raised at the end of the file. A different code
  // fails the test, but the lines read so far are still returned.
  try {
    for (;;) {
      lines.emplace_back(files.read_line(1));
    }
  } catch (const services::RaisedError& raised) {
    EXPECT_EQ(raised.code, 62);
  }
  return lines;
}

// The lines DosLines gives for `bytes` taken in pieces of `piece` bytes.
Lines cut_lines(const std::string& bytes, std::size_t piece) {
  findings::DosLines cutter;
  Lines lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  // substr shortens the last piece to what is left. Empty input never enters the loop and reaches
  // end alone.
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    cutter.take(std::string_view(bytes).substr(at, piece), keep);
  }
  // Hands over what is still held without a line end: the "b" of "a\r\nb" comes out here.
  cutter.end(keep);
  return lines;
}

// The piece sizes move the cuts to different places. For the 6 bytes of "a\r\nb\r\n", size 1 parts
// each CR from its LF, size 3 cuts exactly between the lines, and 128 and 7 give everything in one
// take.
void expect_as_read_line(const std::string& bytes, const std::string& what) {
  const Lines expected = read_line_lines(bytes);
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{3}, std::size_t{128}, bytes.size() + 1}) {
    EXPECT_EQ(cut_lines(bytes, piece), expected) << what << ", pieces of " << piece;
  }
}

// The cases hold no expected lines, since read_line decides them. Lengths of 254, 255 and 256 sit
// around the longest line. Literals are split after \x1A where a hex digit follows, as C++ would
// otherwise read "\x1Ac" as one escape.
TEST(DosLines, CutsTheLinesTheReaderGives) {
  const std::string long_line(255, 'x');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"CR LF", "a\r\nb\r\n"},
      {"a lone CR and CR with several LFs", "a\rb\r\n\n\nc\r"},
      {"no line end at the end", "a\r\nb"},
      {"LF alone is an ordinary byte", "a\nb\nc\n"},
      {"a CR behind an LF does not end the line", "a\n\rb\r\n"},
      {"empty lines", "\r\n\r\r\n"},
      {"the end-of-file mark",
       "a\r\nb\x1A"
       "c\r\n"},
      {"the mark at once",
       "\x1A"
       "a\r\n"},
      {"a line of 255 and its line end", long_line + "\r\nb\r\n"},
      {"a line of 255 and a CR behind an LF", std::string(254, 'x') + "\n\rb\r\n"},
      {"a line of 256", long_line + "y\r\n"},
      {"a line of 255 and the mark", long_line + "\x1A"},
      {"a long line of LFs", std::string(600, '\n')},
  };
  for (const auto& c : cases) {
    expect_as_read_line(c.bytes, c.what);
  }
}

TEST(DosLines, CutsGeneratedBytesAsTheReaderDoes) {
  // The fixed seed repeats the same rounds on each run with the same standard library, so the
  // round named in a failure can be found again.
  std::mt19937 random(20261220);
  const std::string pieces[] = {"\r", "\n", "\r\n", "\x1A", "a", " 1.5", std::string(100, 'z')};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Both bounds are included: a round may have no pieces at all, and three of the 100-byte
    // pieces in a row already pass 255.
    const int count = std::uniform_int_distribution<int>(0, 20)(random);
    for (int i = 0; i < count; ++i) {
      bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    expect_as_read_line(bytes, "round " + std::to_string(round));
  }
}

// The lines DosLines gives taken one at a time, where the bytes not taken yet stay with the
// caller and more are added behind them: pieces of `piece` bytes.
Lines lines_one_at_a_time(const std::string& bytes, std::size_t piece) {
  findings::DosLines cutter;
  Lines lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  std::string kept;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    kept += bytes.substr(at, piece);
    std::size_t taken = 0;
    while (taken < kept.size() && !cutter.ended()) {
      // Index of the next end-of-file mark, or the end of kept when find gives npos, the largest
      // value. take_line gets it counted from the start of its view: with "a\r\n\x1A" it is 3 at
      // first, and 0 once three bytes are taken.
      const std::size_t mark = std::min(kept.find('\x1A', taken), kept.size());
      const std::size_t before = lines.size();
      const std::size_t took =
          cutter.take_line(std::string_view(kept).substr(taken), mark - taken, keep);
      EXPECT_LE(lines.size(), before + 1) << "one line at most";
      // Added before the check below, because bytes may be taken without a line coming out, and
      // they must not be offered again.
      taken += took;
      if (lines.size() == before) {
        break;  // the rest waits for more bytes
      }
    }
    // What was not taken moves to the front, and the next piece is joined behind it, so taken can
    // start from 0 again.
    kept.erase(0, taken);
  }
  cutter.end(keep);
  return lines;
}

// Adds pieces that put several line ends together, and one of 254 bytes that a single "a" brings
// to 255.
TEST(DosLines, TakesOneLineAtATimeAsTheReaderGives) {
  std::mt19937 random(20261221);
  const std::string pieces[] = {"\r",
                                "\n",
                                "\r\n",
                                "\x1A",
                                "a",
                                " 1.5",
                                std::string(100, 'z'),
                                "\r\n\n",
                                "\n\r\n",
                                std::string(254, 'y')};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 20)(random);
    for (int i = 0; i < count; ++i) {
      bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    const Lines expected = read_line_lines(bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size() + 1}) {
      EXPECT_EQ(lines_one_at_a_time(bytes, piece), expected)
          << "round " << round << ", pieces of " << piece;
    }
  }
}

TEST(DosLines, TellsAnEndByTheMark) {
  findings::DosLines cutter;
  // The mark is noticed in take itself, without a call of end. The plain cutter does get its end
  // call, which must not count as a mark.
  cutter.take("a\r\n\x1A", [](std::string_view) {});
  EXPECT_TRUE(cutter.ended_by_mark());
  findings::DosLines plain;
  plain.take("a\r\n", [](std::string_view) {});
  plain.end([](std::string_view) {});
  EXPECT_FALSE(plain.ended_by_mark());
}

}  // namespace
