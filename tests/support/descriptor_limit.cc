/*
 * Duplicating descriptor 0 yields the lowest free number, so a soft limit equal to it leaves none
 * to hand out.
 */
#include "tests/support/descriptor_limit.h"

#include <sys/resource.h>
#include <unistd.h>

namespace fakes {

bool leave_no_descriptor_free() {
  const int lowest_free = ::dup(0);
  ::close(lowest_free);
  rlimit limit;
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(lowest_free);
  return lowest_free >= 0 && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace fakes
