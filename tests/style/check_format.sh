#!/bin/sh
# Every C++ file of the tree is as the root .clang-format lays it out.
set -eu
cd "$1"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror
