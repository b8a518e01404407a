#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bench/pty_program.h"

namespace bench {

/// Waits for each of the two prompts and types a name and Enter at it, as a user would.
/// Throws when a prompt does not come within a few seconds.
void answer_prompts(PtyProgram& program, std::string_view source_name,
                    std::string_view result_name);

/// A converter's whole run in `directory`, from its start to its end, through the dialogue.
Cost run_converter(const std::vector<std::string>& argv, const std::string& directory,
                   std::string_view source_name, std::string_view result_name);

}  // namespace bench
