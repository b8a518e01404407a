#pragma once

#include "command_line/command_line.h"
#include "genconv/gen_converter.h"

namespace genconv {

/// What the command line says of this program: in its usage and of its endings.
inline constexpr command_line::ProgramFacts kProgramFacts{
    .name = "genconv",
    .extension = GenConverter::kExtension,
    .normal_end = "two end markers in a row were copied",
};

}  // namespace genconv
