#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

/// A rule the run broke counts as a crash: the input is kept and the run stops.
inline void check(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
  }
}

}  // namespace fuzzing
