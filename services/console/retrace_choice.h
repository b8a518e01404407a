#pragma once

namespace services {

/// Whether cell writes wait for the display's retrace: a CGASNOWCHK value beginning with T or Y
/// (either case) says always, one beginning with F never; unset or anything else leaves it to the
/// adapter, which needs it only when it is a plain colour adapter.
bool choose_retrace_wait(const char* cgasnowchk, bool plain_colour_adapter);

}  // namespace services
