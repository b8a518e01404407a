/*
 * Hands GpnConverter and its facts to program_main, whose result becomes the exit status.
 */
#include "command_line/program_main.h"
#include "gpnconv/gpn_converter.h"
#include "gpnconv/program_facts.h"

int main(int argc, char* argv[]) {
  return command_line::program_main<gpnconv::GpnConverter>(gpnconv::kProgramFacts, argc, argv);
}
