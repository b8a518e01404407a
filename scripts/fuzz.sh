#!/bin/sh
# Builds the libFuzzer targets and runs all four at once for [seconds] each (30 by default),
# seeded from examples/, tests/fuzz/seeds/<target>/, the files the case folders of
# tests/cases/<target>/ give their runs and tests/fuzz/regressions/<target>/. A
# crash, a leak, a sanitizer report or an input slower than 10 s stops that target, keeps the
# input in build/fuzz/artifacts/<target>/ and fails the script. Logs: build/fuzz/logs/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets="read_line key_decoder gpnconv genconv"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
out=build/fuzz
mkdir -p "$out/logs"
pids=""
for target in $targets; do
  mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
  seeds="examples tests/fuzz/seeds/$target"
  [ -d "tests/fuzz/regressions/$target" ] && seeds="$seeds tests/fuzz/regressions/$target"
  if [ -d "tests/cases/$target" ]; then
    cases="$out/case-seeds/$target"
    rm -rf "$cases" && mkdir -p "$cases"
    for given in tests/cases/"$target"/*/*; do
      case "${given##*/}" in keys | screen | ending) continue ;; esac
      folder="${given%/*}"
      if [ -f "$given" ]; then cp "$given" "$cases/${folder##*/}-${given##*/}"; fi
    done
    seeds="$seeds $cases"
  fi
  # shellcheck disable=SC2086
  "$out/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" \
    "$out/corpus/$target" $seeds >"$out/logs/$target.log" 2>&1 &
  pids="$pids $!"
done
failed=""
# shellcheck disable=SC2086 # the targets' process ids, in the targets' order
set -- $pids
for target in $targets; do
  if wait "$1"; then verdict="clean"; else verdict="FAILED"; failed="$failed $target"; fi
  shift
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$target.log")
  echo "fuzz $target: ${runs:-?} inputs in ${seconds} s, $verdict"
done
if [ -n "$failed" ]; then
  echo "fuzz targets that failed:$failed (inputs in $out/artifacts/, logs in $out/logs/)"
  exit 1
fi
