#!/bin/sh
# The README's table of error codes and the ERRORS section of each manual page give every code
# with the same words, the words the command line prints.
# Usage: check_error_words.sh README PAGE...
set -u
readme=$1
shift
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
# "| 53 | the source file does not exist | ... |" -> "53 the source file does not exist"
sed -n '/^## What the error codes mean/,/^## /p' "$readme" |
  sed -n 's/^| \([0-9][0-9]*\) | \([^|]*\) |.*/\1 \2/p' | tr -d '`' >"$expected"
[ -s "$expected" ] || { echo "$readme: no table of error codes"; exit 1; }
status=0
for page in "$@"; do
  # ".B 53" and the line after it, up to a full stop that ends the words.
  sed -n '/^\.SH ERRORS/,/^\.SH /{/^\.B [0-9][0-9]*$/{s/^\.B //;N;s/\n/ /;p}}' "$page" |
    sed 's/\\-/-/g; s/\.  *[A-Z].*$//; s/\.$//' |
    diff "$expected" - >/dev/null && continue
  echo "$page: the codes and words of its ERRORS differ from $readme's table (< README, > page):"
  sed -n '/^\.SH ERRORS/,/^\.SH /{/^\.B [0-9][0-9]*$/{s/^\.B //;N;s/\n/ /;p}}' "$page" |
    sed 's/\\-/-/g; s/\.  *[A-Z].*$//; s/\.$//' | diff "$expected" -
  status=1
done
exit $status
