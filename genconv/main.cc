/*
 * Hands GenConverter and its facts to program_main, whose result is the exit status.
 */
#include "command_line/program_main.h"
#include "genconv/gen_converter.h"
#include "genconv/program_facts.h"

int main(int argc, char* argv[]) {
  return command_line::program_main<genconv::GenConverter>(genconv::kProgramFacts, argc, argv);
}
