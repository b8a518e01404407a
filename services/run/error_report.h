#pragma once

#include "services/console/console.h"
#include "services/error/error_channel.h"

namespace services {

/// The trap statement of both programs: the failing line's number, the next print zone, the error
/// code, the screen's new line.
void print_error_report(ErrorChannel& errors, Console& console);

}  // namespace services
