/*
 * Pairs data lines with the text each converter must write for them, for the tests of both
 * programs. A case holds its line without the CR LF; the test adds that and the lines around it,
 * runs the program and compares the whole result. The cases turn on how far a decimal point moves
 * to the right, and on short lines, blanks and unusual bytes.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace programs_test {

using namespace std::string_literals;

/// A data line and what the program writes for it.
struct DataLineCase {
  const char* what;
  // A std::string, not a C string, because some cases hold NUL bytes.
  std::string line;
  std::string converted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DataLineCase for a parameter to be printed by its name.
inline void PrintTo(const DataLineCase& c, std::ostream* out) {
  *out << c.what;
}

/// .GPN data lines, each between nothing and the end marker.
inline std::vector<DataLineCase> gpn_data_lines() {
  // The first two characters come out as blanks: XY1 gives two blanks and 1. A point moves three
  // characters right, 34.5678 to 34567.8, or to the end when fewer follow, 3.4 to 34. with the
  // point last.
  return {
      DataLineCase{"well formed", "  12  34.5678  9.012", "  12  34567.8  9012."},
      DataLineCase{"point with fewer than three behind it at the end", "  1  2  3.4",
                   "  1  2  34."},
      DataLineCase{"point as the last character", "  1  2  3.", "  1  2  3."},
      DataLineCase{"no points, no zeros added", "  7  8  9", "  7  8  9"},
      DataLineCase{"point in the first field stays", "  1.5  2  3", "  1.5  2  3"},
      DataLineCase{"leading characters dropped", "XY1  2  3", "  1  2  3"},
      DataLineCase{"sign and leading zeros stay", "  1  -0.0015  007.250", "  1  -0001.5  007250."},
      DataLineCase{"one blank before B costs its first character", "  1 23  4", "  1  3  4"},
      DataLineCase{"three blanks before B", "  1   23  4", "  1    3"},
      DataLineCase{"ends right after B", "  1  2", "  1  "},
      DataLineCase{"ends after B and one blank", "  1  2 ", "  1  2  "},
      DataLineCase{"ends after A and one blank", "  1 ", "  1  "},
      DataLineCase{"more than three fields", "  1  2  3  4  5", "  1  2  3"},
      DataLineCase{"shift takes the separator into B", "  1  2.5  7", "  1  "},
      DataLineCase{"lower-case end is data", "end  1  2", "  d  1  2"},
      DataLineCase{"blank before END is data", " END  1  2", "  ND  1  2"},
      DataLineCase{"Cyrillic and NUL bytes pass", "  \xA0\x00  1.0001  2"s,
                   "  \xA0\x00  1000.1  2"s}};
}

/// .GEN data lines, each between a header and two end markers.
inline std::vector<DataLineCase> gen_data_lines() {
  // The move counts characters, not digits: in 1.5 22 33 the point passes 5, the blank and 2,
  // which gives 15 2.2 33. The s suffix keeps the NUL bytes, which would otherwise cut the string
  // short.
  return {DataLineCase{"two fields", "1.234 5678.9012", "1234. 5678901.2"},
          DataLineCase{"several blanks stay at the start of the rest", "A   1.5", "A   15."},
          DataLineCase{"blanks inside the rest stay", "7 1.000 2.000 x", "7 1000. 2000. x"},
          DataLineCase{"line that begins with a blank", " 1.500", " 1500."},
          DataLineCase{"empty line", "", ""},
          DataLineCase{"one character", "X", ""},
          DataLineCase{"two characters", "AB", "B"},
          DataLineCase{"two characters, a point last", "A.", "."},
          DataLineCase{"no blank in the first L-2: the last character", "ABCD", "D"},
          DataLineCase{"the last character a blank", "ABC ", " "},
          DataLineCase{"blank in the last two positions is not found", "A 1", "1"},
          DataLineCase{"one field with three behind its point", "12.345", ""},
          DataLineCase{"shift takes the blank into the first field", "1.5 22 33", "15 2.2 33"},
          DataLineCase{"shift carries the first scan past its end", "1.5 2.000", ""},
          DataLineCase{"two points in a row", "1..23 45", "1.23. 45"},
          DataLineCase{"lower-case end is data", "end 1.5", "end 15."},
          DataLineCase{"blank before END is data", " END 2.5", " END 25."},
          DataLineCase{"Cyrillic, tab and NUL bytes pass", "\xA0\t\x00 1.0\x00"s,
                       "\xA0\t\x00 10\x00."s}};
}

}  // namespace programs_test
