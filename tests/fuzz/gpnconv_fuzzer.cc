// A whole gpnconv run over a source of arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "gpnconv/gpn_converter.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::run_whole_program<gpnconv::GpnConverter>(data, size, ".GPN");
  return 0;
}
