/*
 * Picks at compile time, by converter type, the command-line facts that a test template needs.
 */
#pragma once

#include <type_traits>

#include "command_line/command_line.h"
#include "genconv/gen_converter.h"
#include "genconv/program_facts.h"
#include "gpnconv/gpn_converter.h"
#include "gpnconv/program_facts.h"

namespace programs_test {

/// What the command line says of `Program`.
template <class Program>
const command_line::ProgramFacts& facts_of() {
  if constexpr (std::is_same_v<Program, gpnconv::GpnConverter>) {
    return gpnconv::kProgramFacts;
  } else {
    // Chosen for every type but GpnConverter, not just for GenConverter.
    return genconv::kProgramFacts;
  }
}

}  // namespace programs_test
