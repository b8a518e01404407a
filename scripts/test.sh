#!/bin/sh
# The full run that CI makes: every test twice, with warnings as errors and then under the
# sanitizers (the Debian package is checked in the first only), then each fuzz target briefly,
# so that a regression shows.
# With --quick: only the warnings-as-errors build and its tests, less the package check, which
# builds the programs once more, for the edit-test loop.
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") presets="werror sanitize" quick="" ;;
  --quick) presets="werror" quick=yes ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh test
for preset in $presets; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" ${quick:+--label-exclude package}
done
if [ -z "$quick" ]; then
  scripts/fuzz.sh 30
fi
