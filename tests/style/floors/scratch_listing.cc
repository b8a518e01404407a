// A scratch listing, compiled as a converter's listing is: what a listing includes builds, and
// a host header named by HOST_HEADER does not, since only a program's main links the machines.
#include "command_line/command_line.h"
#include "convert/field_scan.h"
#include "dialogue/dialogue.h"
#include "services/run/listed_program.h"
#include "services/run/run_services.h"
#ifdef HOST_HEADER
#include HOST_HEADER
#endif
