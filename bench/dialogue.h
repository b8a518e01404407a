#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bench/cost.h"
#include "tests/support/pty_session.h"

namespace bench {

/// A converter started in `directory` under a new 25 x 80 pseudo-terminal whose emulator
/// answers the cursor query, or stays silent.
e2e::PtyOptions converter_terminal(const std::string& directory, bool emulator_answers = true);

/// Waits for each of the two prompts and types a name and Enter at it, as a user would.
/// Throws when a prompt does not come within a few seconds.
void answer_prompts(e2e::PtySession& program, std::string_view source_name,
                    std::string_view result_name);

/// A converter's whole run in `directory`, from its start to its end, through the dialogue.
Cost run_converter(const std::vector<std::string>& argv, const std::string& directory,
                   std::string_view source_name, std::string_view result_name);

}  // namespace bench
