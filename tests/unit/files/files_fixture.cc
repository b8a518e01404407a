/*
 * Counts /proc/self/fd entries, the iteration's own descriptor included, so callers compare two
 * counts.
 */
#include "tests/unit/files/files_fixture.h"

#include <filesystem>

namespace services {

int FilesTest::open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace services
