#pragma once

#include <cstddef>
#include <string_view>

#include "findings/line_findings.h"

namespace findings {

/// What `faithful_line_in_step` gives for a line it cannot pair.
inline constexpr std::size_t kNotInStep = std::string_view::npos;

/// The source line at the start of `source`, paired with the result line at the start of
/// `result` without cutting either, when both are the commonest kind: a source line plain by the
/// DOS line rules (a CR within the longest line ends it, no LF stands in it, one LF stands behind
/// that CR and then a byte that is no LF, or the end of `source` when `source_ends`), and a result
/// line of its length, ended by CR LF, that `faithful_in_place` finds faithful. Its length, else
/// kNotInStep. `source` holds no 1Ah byte: the caller ends it at the first.
std::size_t faithful_line_in_step(Program program, std::string_view source, bool source_ends,
                                  std::string_view result);

}  // namespace findings
