#!/bin/sh
# The fault sweeps of tests/faults/ against the real programs, with the big-file case at
# [megabytes] (100 by default; ctest runs it at 4): disk full at every size, the ending signals
# and hang-ups, hostile headers, names and contents. Prints what each sweep ran.
set -eu
cd "$(dirname "$0")/.."
megabytes="${1:-100}"
scripts/install-deps.sh test
cmake --preset werror >/dev/null
cmake --build --preset werror --target fault_tests
BIG_FILE_MEGABYTES="$megabytes" build/werror/tests/faults/fault_tests
