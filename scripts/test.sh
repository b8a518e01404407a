#!/bin/sh
# The full run that CI makes: every test twice, with warnings as errors and then under the
# sanitizers, then each fuzz target briefly, so that a regression shows.
# With --quick: only the warnings-as-errors build and its tests, for the edit-test loop.
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") presets="werror sanitize" fuzz=yes ;;
  --quick) presets="werror" fuzz=no ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh test
for preset in $presets; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
if [ "$fuzz" = yes ]; then
  scripts/fuzz.sh 30
fi
