#!/bin/sh
# Builds both programs and starts gpnconv in examples/, where the sample sources are.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cd examples
exec ../build/release/gpnconv/gpnconv
