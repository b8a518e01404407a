// A whole genconv run over a source of arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "genconv/gen_converter.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::run_whole_program<genconv::GenConverter>(data, size, ".GEN");
  return 0;
}
