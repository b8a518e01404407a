#include "findings/line_findings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "findings/byte_words.h"

namespace findings {
namespace {

constexpr char kBlank = ' ';
constexpr char kPoint = '.';
constexpr char kTab = '\t';
constexpr int kNowhere = -1;
/// The characters a moved point takes with it, and the digits among them that make it x 1000.
constexpr std::size_t kTaken = 3;
/// gpnconv never writes the two characters a data line begins with.
constexpr std::size_t kUnwritten = 2;
/// gpnconv's fields stand two blanks apart.
constexpr std::size_t kBlanksApart = 2;
/// gpnconv's next scan starts two places behind the blank that ended a field.
constexpr std::size_t kNextScanBehind = 2;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

/// A run of bytes other than blanks: a field as the user sees it.
struct Token {
  std::size_t begin;
  std::size_t end;
  int ordinal;
  /// The point the program moves in it, if any, and the digits right behind that point.
  std::size_t point = 0;
  int digits = kNowhere;
  /// The last point moved in it: `point`, or one behind it that the scan stepped on as well.
  std::size_t last_point = 0;
  bool short_point() const { return digits != kNowhere && digits < static_cast<int>(kTaken); }
};

std::vector<Token> tokens_of(std::string_view line) {
  std::vector<Token> tokens;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == kBlank) {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < line.size() && line[at] != kBlank) {
      ++at;
    }
    tokens.push_back({begin, at, static_cast<int>(tokens.size()) + 1});
  }
  return tokens;
}

/// How many of the characters a point at `at` takes are digits, counted from the first.
int digits_behind_point(std::string_view line, std::size_t at) {
  int digits = 0;
  while (digits < static_cast<int>(kTaken) && at + 1 + digits < line.size() &&
         is_digit(line[at + 1 + digits])) {
    ++digits;
  }
  return digits;
}

/// Where the program moves points: behind gpnconv's first field, everywhere in genconv.
std::size_t moved_from(Program program, std::string_view line) {
  if (program == Program::genconv) {
    return 0;
  }
  const std::size_t blank = line.find(kBlank, kUnwritten);
  return blank == std::string_view::npos ? line.size() : blank + 1;
}

/// Walks the source and the result side by side: the bytes other than points in order, each
/// moved point behind the characters it takes (kTaken, fewer at the end of the line). Tells
/// `places` where each source byte went (`place(i, j)`) and, for the first point of a field that
/// the program moves, how many digits stand behind it (`point(i, digits)`); a source byte never
/// placed is not written. Whether a result byte is left that no source byte explains.
template <class Places>
bool walk(Program program, std::string_view source, std::string_view result, Places& places) {
  const std::size_t moved = moved_from(program, source);
  // The point that moves until it has taken its characters; only one at a time, since the
  // points among those characters do not move themselves.
  bool pending = false;
  std::size_t pending_at = 0;
  std::size_t taken = 0;
  bool point_in_field = false;
  std::size_t i = program == Program::gpnconv ? std::min(kUnwritten, source.size()) : 0;
  std::size_t j = 0;
  const auto next_source = [&] {
    ++i;
    ++taken;
  };
  for (;;) {
    while (j < result.size() && result[j] == kBlank) {
      ++j;
    }
    const bool point_due = j < result.size() && result[j] == kPoint;
    if (pending && (taken >= kTaken || i >= source.size())) {
      if (point_due) {
        places.place(pending_at, j++);
      }
      pending = false;
      continue;
    }
    if (i >= source.size()) {
      break;
    }
    const char c = source[i];
    if (c == kBlank) {
      point_in_field = false;
      next_source();
      continue;
    }
    if (!pending) {
      // The common case in one stride: bytes written as they stand.
      std::size_t n = 0;
      while (i + n < source.size() && j + n < result.size() && source[i + n] == result[j + n] &&
             source[i + n] != kBlank && (source[i + n] != kPoint || i + n < moved)) {
        ++n;
      }
      if (n > 0) {
        places.place_run(i, j, n);
        i += n;
        j += n;
        continue;
      }
    }
    if (c == kPoint && i >= moved && !pending) {
      if (!point_in_field) {
        point_in_field = true;
        places.point(i, digits_behind_point(source, i));
      }
      const std::string_view takes = source.substr(i + 1, kTaken);
      if (takes.find_first_not_of(kBlank) == std::string_view::npos) {
        // Nothing but blanks to take: the point lands at once.
        if (point_due) {
          places.place(i, j++);
        }
        ++i;
        continue;
      }
      pending = true;
      pending_at = i;
      taken = 0;
      ++i;
      continue;
    }
    if (j < result.size() && result[j] == c) {
      places.place(i, j++);
      next_source();
      continue;
    }
    if (point_due && pending) {
      places.place(pending_at, j++);
      pending = false;
      continue;
    }
    next_source();  // not written
  }
  return j < result.size();
}

/// Only whether the line converts faithfully, with nothing to allocate: the common case.
struct Verdict {
  std::size_t placed = 0;
  bool short_point = false;
  void place(std::size_t, std::size_t) { ++placed; }
  void place_run(std::size_t, std::size_t, std::size_t n) { placed += n; }
  void point(std::size_t, int digits) {
    short_point = short_point || digits < static_cast<int>(kTaken);
  }
};

/// Each source byte's place in the result, or kNowhere, and each field's moved point.
struct Places {
  std::vector<int> image;
  std::vector<Token>& tokens;
  const std::vector<int>& token_of;
  void place(std::size_t i, std::size_t j) { image[i] = static_cast<int>(j); }
  void place_run(std::size_t i, std::size_t j, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      place(i + k, j + k);
    }
  }
  void point(std::size_t i, int digits) {
    Token& token = tokens[static_cast<std::size_t>(token_of[i])];
    if (token.digits == kNowhere) {
      token.point = i;
      token.digits = digits;
    }
    token.last_point = i;
  }
};

/// One field scan of the rule, by byte index: from `start` while the index stays below `last`
/// (which may lie below zero), ended by a blank when `blank_ends`, each point it steps on put
/// behind the kTaken bytes that follow. The source bytes of the field in the order written.
struct Scanned {
  bool at_blank = false;
  std::size_t end = 0;  // the blank it stopped at, or the first index its advances reached past
  std::vector<std::size_t> field;
  std::vector<std::size_t> points;  // those it moved
};

Scanned scanned(std::string_view line, std::size_t start, std::ptrdiff_t last, bool blank_ends,
                bool points_move) {
  Scanned scan;
  std::size_t at = start;
  for (; static_cast<std::ptrdiff_t>(at) < last; ++at) {
    if (blank_ends && line[at] == kBlank) {
      scan.at_blank = true;
      break;
    }
    if (points_move && line[at] == kPoint) {
      for (std::size_t k = at + 1; k <= at + kTaken && k < line.size(); ++k) {
        scan.field.push_back(k);
      }
      scan.field.push_back(at);
      scan.points.push_back(at);
      at += kTaken;
    } else {
      scan.field.push_back(at);
    }
  }
  scan.end = at;
  return scan;
}

/// Reads the line as the program's own scans do and, when what they write is `result`, tells
/// `places` where each byte went and which points moved: of two equal bytes the one the rule
/// kept, where the walk takes the first match (genconv's lone field is dropped but for what its
/// second scan takes; gpnconv skips the byte behind a field's blank). Whether it told them.
bool placed_by_rule(Program program, std::string_view source, std::string_view result,
                    Places& places) {
  std::string written;
  std::vector<int> image(source.size(), kNowhere);
  std::vector<std::size_t> moved;  // the points every scan moved, written or dropped
  const auto scan = [&](std::size_t start, std::ptrdiff_t last, bool blank_ends,
                        bool points_move = true) {
    Scanned field = scanned(source, start, last, blank_ends, points_move);
    moved.insert(moved.end(), field.points.begin(), field.points.end());
    return field;
  };
  const auto write = [&](const Scanned& field) {
    for (const std::size_t at : field.field) {
      image[at] = static_cast<int>(written.size());
      written.push_back(source[at]);
    }
  };
  const auto length = static_cast<std::ptrdiff_t>(source.size());
  if (program == Program::genconv) {
    const Scanned first = scan(0, length - 2, true);
    if (first.at_blank) {
      write(first);
      written.push_back(kBlank);
    }
    write(scan(first.end + 1, length, false));
  } else {
    const Scanned first = scan(kUnwritten, length, true, false);
    if (!first.at_blank) {
      return false;  // the message, and no line written
    }
    written.append(kBlanksApart, kBlank);
    write(first);
    written.append(kBlanksApart, kBlank);
    const Scanned second = scan(first.end + kNextScanBehind, length, true);
    if (second.at_blank) {
      write(second);
      written.append(kBlanksApart, kBlank);
    }
    write(scan(second.end + kNextScanBehind, length, true));
  }
  if (written != result) {
    return false;
  }
  places.image = std::move(image);
  for (const std::size_t at : moved) {
    places.point(at, digits_behind_point(source, at));
  }
  return true;
}

std::string ordinal_field(int ordinal) {
  static constexpr std::array<const char*, 7> kWords = {"fourth", "fifth", "sixth", "seventh",
                                                        "eighth", "ninth", "tenth"};
  const auto index = static_cast<std::size_t>(ordinal - 4);
  return index < kWords.size() ? std::string("a ") + kWords[index] + " field" : "a further field";
}

std::string digits_behind(int digits) {
  return digits == 1 ? "1 digit" : std::to_string(digits) + " digits";
}

std::string multiplied_by(int digits) {
  std::string factor = "1";
  factor.append(static_cast<std::size_t>(digits), '0');
  return factor;
}

/// "no digit behind its point", and the likely reason where the point ends the field, as a
/// value converted already ends.
std::string no_digit_behind(const Token& token) {
  return token.point + 1 == token.end ? "no digit behind its point: already converted?"
                                      : "no digit behind its point";
}

/// The blanks the token's last point takes behind the token ("a blank", "the blanks"), or
/// nothing when what it takes stays inside the token.
std::string blanks_taken(std::string_view source, const Token& token) {
  if (token.digits == kNowhere || token.last_point + 1 >= source.size()) {
    return "";
  }
  const std::size_t taken_to = std::min(token.last_point + kTaken, source.size() - 1);
  if (taken_to < token.end) {
    return "";
  }
  const auto blanks =
      std::count(source.begin() + static_cast<std::ptrdiff_t>(token.end),
                 source.begin() + static_cast<std::ptrdiff_t>(taken_to) + 1, kBlank);
  return blanks == 1 ? "a blank" : "the blanks";
}

/// Why the token lost bytes, when the line shows it; empty when it does not.
std::string why_dropped(Program program, std::string_view source, const std::vector<Token>& tokens,
                        const Token& token) {
  // Whatever stands in them, gpnconv never writes the first two characters.
  if (program == Program::gpnconv && token.begin < kUnwritten) {
    return " (a data line begins with two blanks)";
  }
  if (token.short_point()) {
    return token.digits == 0
               ? " (" + no_digit_behind(token) + ")"
               : " (its point has " + digits_behind(token.digits) + " behind it, not 3)";
  }
  const std::string_view bytes = source.substr(token.begin, token.end - token.begin);
  if (bytes.find(kTab) != std::string_view::npos) {
    return " (a tab does not separate fields)";
  }
  // A later point that takes the blanks behind the field: the field does not end at them.
  if (token.last_point != token.point) {
    if (const std::string blanks = blanks_taken(source, token); !blanks.empty()) {
      return " (its last point takes " + blanks + " behind it)";
    }
  }
  if (token.ordinal > 1) {
    const Token& before = tokens[static_cast<std::size_t>(token.ordinal - 2)];
    if (const std::string blanks = blanks_taken(source, before); !blanks.empty()) {
      return std::string(" (the ") + (before.last_point == before.point ? "" : "last ") +
             "point of " + quoted(source.substr(before.begin, before.end - before.begin)) +
             " takes " + blanks + " in front of it)";
    }
  }
  if (program == Program::genconv) {
    return tokens.size() == 1 ? " (a data line has two fields)" : "";
  }
  if (tokens.front().begin != kUnwritten) {
    return " (a data line begins with two blanks)";
  }
  for (int ordinal = 2; ordinal <= token.ordinal; ++ordinal) {
    const auto index = static_cast<std::size_t>(ordinal - 1);
    if (tokens[index].begin - tokens[index - 1].end != kBlanksApart) {
      return " (fields must be two blanks apart)";
    }
  }
  if (token.ordinal == 2 && tokens.size() == 2 && token.end == source.size()) {
    return " (a data line has three fields; a second one is written only when a blank follows "
           "it)";
  }
  return "";
}

std::string token_part(Program program, std::string_view source, std::string_view result,
                       const Places& walk, const std::vector<Token>& tokens, const Token& token) {
  const std::string_view bytes = source.substr(token.begin, token.end - token.begin);
  std::string dropped;
  int first_image = kNowhere;
  int last_image = kNowhere;
  for (std::size_t at = token.begin; at < token.end; ++at) {
    const int image = walk.image[at];
    if (image == kNowhere) {
      dropped.push_back(source[at]);
    } else {
      first_image = first_image == kNowhere ? image : std::min(first_image, image);
      last_image = std::max(last_image, image);
    }
  }
  if (dropped.empty()) {
    if (!token.short_point()) {
      return "";
    }
    if (token.digits == 0) {
      return quoted(bytes) + " has " + no_digit_behind(token);
    }
    const auto from = static_cast<std::size_t>(first_image);
    const auto to = static_cast<std::size_t>(last_image);
    // Digits alone, fewer than three as the line ends, make a value times ten or a hundred.
    const std::string_view took = source.substr(token.point + 1, kTaken);
    return quoted(bytes) + " becomes " + quoted(result.substr(from, to - from + 1)) +
           (took.size() == static_cast<std::size_t>(token.digits)
                ? ": multiplied by " + multiplied_by(token.digits) + ", not 1000"
                : ": its point moved over " + quoted(took) + ", not over three digits");
  }
  std::string part;
  if (dropped.size() < bytes.size()) {
    part = "the " + quoted(dropped) + " of " + quoted(bytes) + " is dropped";
  } else if (program == Program::gpnconv && token.ordinal > 3) {
    return ordinal_field(token.ordinal) + " " + quoted(bytes) + " is dropped";
  } else {
    part = quoted(bytes) + " is dropped";
  }
  return part + why_dropped(program, source, tokens, token);
}

}  // namespace

std::string quoted(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text.push_back('\\');
      text.push_back(c);
    } else if (c == kTab) {
      text += "\\t";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text.push_back(c);
    } else {
      text += "\\x";
      text.push_back(kHex[byte >> 4]);
      text.push_back(kHex[byte & 0xF]);
    }
  }
  text.push_back('"');
  return text;
}

namespace {

/// Where two strings differ before the byte looked for.
constexpr std::size_t kDiffer = std::string_view::npos;

/// From `i` on, eight bytes at a time: where `stop` first stands in `s` (`n` if nowhere) when
/// every byte before it is the same in `r`, else kDiffer.
[[gnu::always_inline]] inline std::size_t same_up_to(const char* s, const char* r, std::size_t i,
                                                     std::size_t n, char stop) {
  for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
    const uint64_t word = word_at(s + i);
    const uint64_t stops = bytes_that_are(word, stop);
    // The bytes in front of the first stop; all of them when there is none.
    const uint64_t before = ((stops & (~stops + 1)) >> 7) - 1;
    if (((word ^ word_at(r + i)) & before) != 0) {
      return kDiffer;
    }
    if (stops != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
  }
  for (; i < n && s[i] != stop; ++i) {
    if (s[i] != r[i]) {
      return kDiffer;
    }
  }
  return i;
}

}  // namespace

// The commonest faithful line: the result as long as the source and the same byte for byte,
// but that each moved point has three digits behind it, which stand one place earlier in the
// result with the point behind them. Compared eight bytes at a time from one point to the next.
// A second point in a field is taken as moved too: the full analysis finds a line faithful
// whichever of its points moved.
bool faithful_in_place(Program program, std::string_view source, std::string_view result) {
  const std::size_t n = source.size();
  if (result.size() != n) {
    return false;
  }
  const char* s = source.data();
  const char* r = result.data();
  std::size_t i = 0;
  if (program == Program::gpnconv) {
    if (n < kUnwritten || s[0] != kBlank || s[1] != kBlank || r[0] != kBlank || r[1] != kBlank) {
      return false;
    }
    // The first field stands as it is, points and all, up to the blank behind it.
    i = same_up_to(s, r, kUnwritten, n, kBlank);
    if (i == kDiffer) {
      return false;
    }
    if (i < n) {
      if (r[i] != kBlank) {
        return false;
      }
      ++i;
    }
  }
  while (i < n) {
    i = same_up_to(s, r, i, n, kPoint);
    if (i == kDiffer) {
      return false;
    }
    if (i == n) {
      break;
    }
    if (i + kTaken >= n) {
      return false;
    }
    if (!moved_by_three(s + i, r + i)) {
      return false;
    }
    i += kTaken + 1;
  }
  return true;
}

// The walk's path for a faithful line, without its bookkeeping: every byte but the blanks matched
// in order, the result's blanks skipped, each field's moved point followed by three digits and
// landing right behind them. Anything else is left to the full walk.
bool faithful_at_a_glance(Program program, std::string_view source, std::string_view result) {
  std::size_t i = 0;
  if (program == Program::gpnconv) {
    if (source.size() < kUnwritten || source[0] != kBlank || source[1] != kBlank) {
      return false;
    }
    i = kUnwritten;
  }
  const std::size_t moved = moved_from(program, source);
  const std::size_t n = source.size();
  const std::size_t m = result.size();
  std::size_t j = 0;
  bool point_in_field = false;
  const auto matches = [&](char c) {
    while (j < m && result[j] == kBlank) {
      ++j;
    }
    return j < m && result[j++] == c;
  };
  while (i < n) {
    // The common stride: bytes that stand as they are, blanks in both.
    while (i < n && j < m && source[i] == result[j] && source[i] != kPoint) {
      point_in_field = point_in_field && source[i] != kBlank;
      ++i;
      ++j;
    }
    if (i == n) {
      break;
    }
    const char c = source[i];
    if (c == kBlank) {
      point_in_field = false;
      ++i;
      continue;
    }
    if (c != kPoint || i < moved) {
      if (!matches(c)) {
        return false;
      }
      ++i;
      continue;
    }
    if (point_in_field || i + kTaken >= n) {
      return false;
    }
    point_in_field = true;
    for (std::size_t k = 1; k <= kTaken; ++k) {
      if (!is_digit(source[i + k]) || !matches(source[i + k])) {
        return false;
      }
    }
    if (!matches(kPoint)) {
      return false;
    }
    i += kTaken + 1;
  }
  while (j < m && result[j] == kBlank) {
    ++j;
  }
  return j == m;
}

std::string data_line_findings(Program program, std::string_view source, std::string_view result) {
  return faithful_in_place(program, source, result) || faithful_at_a_glance(program, source, result)
             ? std::string()
             : analysed_line_findings(program, source, result);
}

std::string analysed_line_findings(Program program, std::string_view source,
                                   std::string_view result) {
  Verdict verdict;
  const bool unexplained = walk(program, source, result, verdict);
  if (!unexplained && !verdict.short_point &&
      verdict.placed == static_cast<std::size_t>(
                            source.size() - std::count(source.begin(), source.end(), kBlank))) {
    return "";
  }
  std::vector<Token> tokens = tokens_of(source);
  std::vector<int> token_of(source.size(), kNowhere);
  for (const Token& token : tokens) {
    std::fill(token_of.begin() + static_cast<std::ptrdiff_t>(token.begin),
              token_of.begin() + static_cast<std::ptrdiff_t>(token.end), token.ordinal - 1);
  }
  Places walked{std::vector<int>(source.size(), kNowhere), tokens, token_of};
  if (!placed_by_rule(program, source, result, walked)) {
    walk(program, source, result, walked);
  }
  std::string findings;
  for (const Token& token : tokens) {
    const std::string part = token_part(program, source, result, walked, tokens, token);
    if (!part.empty()) {
      findings += findings.empty() ? part : "; " + part;
    }
  }
  if (findings.empty() && unexplained) {
    findings = "the line becomes " + quoted(result);
  }
  return findings;
}

}  // namespace findings
