#pragma once

namespace faults {

/// How open_without_memory's one open went, as its exit status says.
enum OpenEnding : int {
  kOpened = 0,          // and closed again
  kDescriptorLeft = 1,  // refused, and a descriptor that was not open before is open after
  kUsage = 2,
  kNoMemory = 3,  // refused for want of memory
  kRefused = 4,   // refused with a DOS failure
};

}  // namespace faults
