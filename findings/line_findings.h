#pragma once

#include <string>
#include <string_view>

namespace findings {

/// The two programs, whose rules differ.
enum class Program { gpnconv, genconv };

/// What the program's rules did to one data line, told by the line read and the line written for
/// it (both without their line ends). The line converts faithfully when every field whose point
/// the program moves has at least three digits behind that point, and every byte of the line
/// but the blanks is still in the result, in order, apart from the points moved: then nothing,
/// else one text of one or more parts ("\"2.5\" becomes \"25.\": multiplied by 10, not 1000").
std::string data_line_findings(Program program, std::string_view source, std::string_view result);

/// Whether the line converts faithfully, by a quick look that sees only the common case: true
/// only where the full analysis finds nothing; false may still be faithful.
bool faithful_at_a_glance(Program program, std::string_view source, std::string_view result);

/// Whether the line converts faithfully, by a quicker look at the commonest such line: the
/// result as long as the source, every byte where it stands but for each moved point's three
/// digits, one place earlier, and the point behind them. True only where the full analysis
/// finds nothing.
bool faithful_in_place(Program program, std::string_view source, std::string_view result);

/// The findings of the full analysis, without the quick look.
std::string analysed_line_findings(Program program, std::string_view source,
                                   std::string_view result);

/// A byte string as a finding quotes it: printable ASCII as it is, a tab as \t, "\" and '"'
/// escaped, any other byte as \xHH.
std::string quoted(std::string_view bytes);

}  // namespace findings
