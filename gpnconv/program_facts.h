#pragma once

#include "command_line/command_line.h"
#include "gpnconv/gpn_converter.h"

namespace gpnconv {

/// What the command line says of this program: in its usage and of its endings.
inline constexpr command_line::ProgramFacts kProgramFacts{
    .name = "gpnconv",
    .extension = GpnConverter::kExtension,
    .normal_end = "the end marker was copied",
    .message_meaning =
        "check the source file: a data line has no blank from its third character on",
};

}  // namespace gpnconv
