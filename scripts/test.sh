#!/bin/sh
# Builds and runs every test twice: warnings as errors, then under the sanitizers; then each
# fuzz target briefly, so that a regression shows.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in werror sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
scripts/fuzz.sh 30
