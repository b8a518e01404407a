#pragma once

#include <cstdint>
#include <string_view>

#include "services/run/run_services.h"
#include "services/text/text.h"

namespace dialogue {

/// The file numbers both converters use.
inline constexpr int16_t kSourceFile = 1;
inline constexpr int16_t kResultFile = 2;

/// Both converters' line 0 after the screen is cleared: both names asked for with a prompted
/// input, `extension` appended to each as typed, the source opened for input, and only then the
/// result created or emptied.
void ask_and_open_files(services::RunServices& s, services::Text& source_name,
                        services::Text& result_name, std::string_view extension);

}  // namespace dialogue
