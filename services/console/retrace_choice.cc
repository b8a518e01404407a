/*
 * Lets the first character of the setting decide, and the adapter where that says nothing.
 */
#include "services/console/retrace_choice.h"

namespace services {

bool choose_retrace_wait(const char* cgasnowchk, bool plain_colour_adapter) {
  if (cgasnowchk != nullptr) {
    // An empty value shows its terminating zero here and takes the default.
    switch (cgasnowchk[0]) {
      case 'T':
      case 't':
      case 'Y':
      case 'y':
        return true;
      case 'F':
      case 'f':
        return false;
      default:
        break;
    }
  }
  return plain_colour_adapter;
}

}  // namespace services
