#pragma once

#include "command_line/command_line.h"

namespace genconv {

/// What the command line says of this program: in its usage and of its endings.
inline constexpr command_line::ProgramFacts kProgramFacts{
    .name = "genconv",
    .extension = ".GEN",
    .summary = "Move the decimal points of a .GEN listing three places right.",
    .normal_end = "two end markers in a row were copied",
};

}  // namespace genconv
