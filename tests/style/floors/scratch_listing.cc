// A scratch listing, compiled as a converter's listing is: what a listing includes builds, and
// a header named by HIDDEN_HEADER does not, since only a program's main links the machines and
// their wiring, and a room's own workings stay inside it.
#include "command_line/command_line.h"
#include "convert/field_scan.h"
#include "dialogue/dialogue.h"
#include "services/run/listed_program.h"
#include "services/run/run_services.h"
#ifdef HIDDEN_HEADER
#include HIDDEN_HEADER
#endif
