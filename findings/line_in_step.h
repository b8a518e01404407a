#pragma once

#include <cstddef>
#include <string_view>

#include "findings/line_findings.h"

namespace findings {

/// Lines paired in step: how many, and the bytes they take with their line ends in the source
/// and in the result.
struct LinesInStep {
  std::size_t lines = 0;
  std::size_t source_bytes = 0;
  std::size_t result_bytes = 0;
};

/// The lines from the start of `source` paired with those from the start of `result` without
/// cutting either, up to the first that is not of the commonest kind: a source data line (for
/// genconv one that does not begin with "END") plain by the DOS line rules (a CR within the
/// longest line ends it, no other control byte stands in it, one LF stands behind that CR and then
/// a byte that is no LF, or the end of `source` when `source_ends`), and a result line of its
/// length, ended by CR LF, that `faithful_in_place` finds faithful. A line also stops them when a
/// word read from its start on would reach past either.
LinesInStep lines_in_step(Program program, std::string_view source, bool source_ends,
                          std::string_view result);

/// As `lines_in_step` for lines not judged: each plain source data line (no line that begins with
/// "END") paired with the result line up to its first CR, which an LF must follow, whatever
/// either holds.
LinesInStep unjudged_lines_in_step(std::string_view source, bool source_ends,
                                   std::string_view result);

}  // namespace findings
