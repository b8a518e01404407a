// Opens one file through the Linux file services as a run opens it, for a test that preloads
// the fault library to make an allocation fail:
//   open_without_memory source PATH | result PATH | standard-input | standard-output
// Its exit status says how the open went and whether it left a descriptor open behind it
// (open_without_memory.h). Nothing here allocates but the open itself.

#include <fcntl.h>

#include <array>
#include <new>
#include <string_view>

#include "host/dos_files/linux_dos_files.h"
#include "tests/faults/open_without_memory.h"

namespace {

using namespace faults;

using OpenDescriptors = std::array<bool, 256>;

OpenDescriptors open_descriptors() {
  OpenDescriptors open{};
  for (int fd = 0; fd < static_cast<int>(open.size()); ++fd) {
    open[fd] = ::fcntl(fd, F_GETFD) != -1;
  }
  return open;
}

host::DosResult<host::FileHandle> open(host::LinuxDosFiles& files, std::string_view way,
                                       std::string_view path) {
  if (way == "source") {
    return files.open_path_for_reading(path);
  }
  if (way == "result") {
    return files.create_path(path);
  }
  if (way == "standard-input") {
    return files.open_standard_input();
  }
  return files.open_standard_output();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view way = argc > 1 ? argv[1] : "";
  const bool named = way == "source" || way == "result";
  if (argc != (named ? 3 : 2) || !(named || way == "standard-input" || way == "standard-output")) {
    return kUsage;
  }
  const OpenDescriptors before = open_descriptors();
  host::LinuxDosFiles files;
  int status;
  try {
    const host::DosResult<host::FileHandle> opened = open(files, way, named ? argv[2] : "");
    if (!opened.failed()) {
      return files.close(opened.value()) ? kRefused : kOpened;
    }
    status = kRefused;
  } catch (const std::bad_alloc&) {
    status = kNoMemory;
  }
  return open_descriptors() == before ? status : kDescriptorLeft;
}
