#!/bin/sh
# Builds and runs every test twice: warnings as errors, then under the sanitizers.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in werror sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
