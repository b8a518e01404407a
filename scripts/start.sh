#!/bin/sh
# Builds both programs and starts one of them (gpnconv unless genconv is named) in build/try/,
# a fresh copy of examples/, so that what it writes stays out of the work tree.
# Usage: scripts/start.sh [gpnconv|genconv]
set -eu
program="${1:-gpnconv}"
case "$program" in
  gpnconv) sample=SURVEY extension=GPN ;;
  genconv) sample=STATIONS extension=GEN ;;
  *) echo "usage: $0 [gpnconv|genconv]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
rm -rf build/try
cp -R examples build/try
cd build/try
status=0
"../release/$program/$program" || status=$?
if [ -f "OUT.$extension" ]; then
  if cmp -s "OUT.$extension" "$sample-CONVERTED.$extension"; then
    echo "build/try/OUT.$extension is the same as $sample-CONVERTED.$extension"
  else
    echo "build/try/OUT.$extension differs from $sample-CONVERTED.$extension"
  fi
fi
exit "$status"
