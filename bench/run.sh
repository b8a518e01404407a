#!/bin/sh
# The benchmarks, each figure with one command (bench/README.md has the figures measured):
#   bench/run.sh data         seeded sources in build/bench/data (1,000,000 data lines and small)
#   bench/run.sh converters   both converters against the floor on 1,000,000 lines [RUNS, 7]
#   bench/run.sh sections     the same with .GEN sections of 100 lines instead of 1,000 [RUNS, 7]
#   bench/run.sh command-line both converters from the command line against both floors and mawk [RUNS, 5]
#   bench/run.sh syscalls     system calls per data line, converters and floor (strace)
#   bench/run.sh memory       peak resident memory at 10,000 and at 1,000,000 data lines
#   bench/run.sh startup      start to the first prompt, and CPU while waiting for a key [RUNS, 20]
#   bench/run.sh pause        the 2 s pause: wall and CPU time [RUNS, 5]
#   bench/run.sh micro        microbenchmarks of read_line, the field scans and a write
#   bench/run.sh profile      instructions per data line, converters and floor (callgrind)
#   bench/run.sh all          every one of them in this order
# Not tests: nothing here runs under ctest.
set -eu
cd "$(dirname "$0")/.."

BIN=$(pwd)/build/bench  # absolute: the programs run in the data directories
DATA=$BIN/data
SEED=1
LINES=1000000
SMALL=10000

build() {
  cmake --preset bench >/dev/null
  cmake --build --preset bench >/dev/null
}

need() {
  command -v "$1" >/dev/null || {
    echo "$1 is needed for this figure: sudo apt-get install $2" >&2
    exit 1
  }
}

# make_sources into $DATA/NAME with LINES [SECTION_LINES] unless it is there already.
sources() {
  mkdir -p "$DATA/$1"
  [ -f "$DATA/$1/BENCH.GEN" ] || "$BIN/bench/make_sources" "$SEED" "$2" "$DATA/$1" ${3:+"$3"}
}

data() {
  build
  sources large "$LINES"
  sources sections-100 "$LINES" 100
  sources small "$SMALL"
  sources double "$((2 * SMALL))"
  sources small-100 "$SMALL" 100
  sources double-100 "$((2 * SMALL))" 100
  sources strace-1 2000
  sources strace-2 4000
}

converters() {
  data
  "$BIN/bench/converter_runs" "$DATA/large" "$LINES" "${1:-7}"
}

sections() {
  data
  "$BIN/bench/converter_runs" "$DATA/sections-100" "$LINES" "${1:-7}"
}

command_line() {
  need mawk mawk
  data
  "$BIN/bench/command_line_runs" "$DATA/large" "$LINES" "${1:-5}"
}

# "name calls" lines, the total among them, from strace -c -U name,calls output $1 into $2.
call_counts() {
  awk '/^-/ { part++; next } part >= 1 { print $1, $2 }' "$1" >"$2"
}

# strace for the converter $1 (extension $2, floor kind $3) at both sizes, then the difference.
syscalls_of() {
  for size in 1 2; do
    dir=$DATA/strace-$size
    rm -f "$dir/RESULT$2" "$dir/FLOOR$2"
    "$BIN/bench/dialogue_run" "$dir" bench result \
      strace -c -U name,calls -o "$dir/$1.strace" "$BIN/$1/$1" >/dev/null
    strace -c -U name,calls -o "$dir/floor$2.strace" \
      "$BIN/bench/floor" "$3" "$dir/BENCH$2" "$dir/FLOOR$2" >/dev/null
    call_counts "$dir/$1.strace" "$dir/$1.calls"
    call_counts "$dir/floor$2.strace" "$dir/floor$2.calls"
    cmp -s "$dir/RESULT$2" "$dir/FLOOR$2" || {
      echo "$1: the result differs from the floor's" >&2
      exit 1
    }
  done
  echo "$1: system calls per data line (runs of 2,000 and 4,000 data lines: the difference / 2,000)"
  awk -v program="$1" '
    FNR == 1 { file++ }
    { calls[file, $1] = $2; names[$1] = 1 }
    END {
      printf "  %-16s %10s %10s\n", "", program, "floor"
      for (name in names) {
        if (name == "total") continue
        p = (calls[2, name] - calls[1, name]) / 2000
        f = (calls[4, name] - calls[3, name]) / 2000
        if (p != 0 || f != 0) printf "  %-16s %10.4f %10.4f\n", name, p, f
      }
      printf "  %-16s %10.4f %10.4f\n", "all", (calls[2, "total"] - calls[1, "total"]) / 2000,
        (calls[4, "total"] - calls[3, "total"]) / 2000
      printf "  and once a run: %d calls, the floor %d\n",
        2 * calls[1, "total"] - calls[2, "total"], 2 * calls[3, "total"] - calls[4, "total"]
      if (program == "genconv") {
        # Sections of 1,000 lines: the larger run shows 2 headers more.
        printf "  per header shown, beyond the floor:"
        for (name in names) {
          if (name == "total") continue
          h = ((calls[2, name] - calls[1, name]) - (calls[4, name] - calls[3, name])) / 2
          if (h != 0) printf " %s %g", name, h
        }
        printf "\n"
      }
    }' "$DATA/strace-1/$1.calls" "$DATA/strace-2/$1.calls" \
    "$DATA/strace-1/floor$2.calls" "$DATA/strace-2/floor$2.calls"
  echo
}

syscalls() {
  need strace strace
  data
  syscalls_of gpnconv .GPN gpn
  syscalls_of genconv .GEN gen
}

memory() {
  data
  for program in gpnconv genconv; do
    for set in small large; do
      printf '%s, %s: ' "$program" "$set"
      "$BIN/bench/dialogue_run" "$DATA/$set" bench result "$BIN/$program/$program"
    done
  done
}

startup() {
  build
  "$BIN/bench/startup_runs" "${1:-20}"
}

pause() {
  build
  mkdir -p "$DATA"
  "$BIN/bench/pause_runs" "$DATA" "${1:-5}"
}

micro() {
  build
  "$BIN/bench/micro_benchmarks"
}

# Instructions callgrind counts for COMMAND...
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}

profile() {
  need valgrind valgrind
  data
  echo "instructions per data line (runs of $SMALL and $((2 * SMALL)) data lines, the difference)"
  for program in gpnconv:.GPN:gpn: genconv:.GEN:gen: genconv:.GEN:gen:-100; do
    name=${program%%:*}
    rest=${program#*:}
    extension=${rest%%:*}
    rest=${rest#*:}
    kind=${rest%%:*}
    sections=${rest#*:}
    counts=""
    for set in small$sections double$sections; do
      dir=$DATA/$set
      converter=$("$BIN/bench/dialogue_run" "$dir" bench result \
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$BIN/$name/$name" 2>&1 |
        awk '/Collected/ { print $4 }')
      floor=$(instructions "$BIN/bench/floor" "$kind" "$dir/BENCH$extension" "$dir/FLOOR$extension")
      counts="$counts $converter $floor"
    done
    label=$name${sections:+", sections of ${sections#-}"}
    echo "$counts" | awk -v name="$label" -v lines="$SMALL" '{
      printf "  %-28s %8.0f, floor %8.0f\n", name, ($3 - $1) / lines, ($4 - $2) / lines }'
  done
}

case "${1:-}" in
command-line)
  shift
  command_line "$@"
  ;;
data | converters | sections | syscalls | memory | startup | pause | micro | profile)
  command=$1
  shift
  "$command" "$@"
  ;;
all)
  data
  converters
  sections
  command_line
  syscalls
  memory
  startup
  pause
  micro
  profile
  ;;
*)
  sed -n '2,14p' "$0" >&2
  exit 2
  ;;
esac
