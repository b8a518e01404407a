// A scratch line 0, compiled as the dialogue is: what the dialogue includes builds, and a header
// named by HIDDEN_HEADER does not, since the dialogue links the services alone and sees none of
// their workings, no room above it and no host room.
#include "dialogue/dialogue.h"
#include "services/run/run_services.h"
#include "services/text/cp866_literal.h"
#include "services/text/text_operations.h"
#ifdef HIDDEN_HEADER
#include HIDDEN_HEADER
#endif
