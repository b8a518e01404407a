#!/bin/sh
# The error codes and their words, one table that the command line prints from: the README's
# table of error codes and the ERRORS section of each manual page give every code of it with
# the same words, and no other code.
# Usage: check_error_words.sh TABLE README PAGE...
set -u
table=$1
readme=$2
shift 2
expected=$(mktemp)
found=$(mktemp)
trap 'rm -f "$expected" "$found"' EXIT
# '{53, "the source file does not exist"},' -> "53 the source file does not exist"
sed -n 's/^{\([0-9][0-9]*\), "\(.*\)"},$/\1 \2/p' "$table" >"$expected"
[ -s "$expected" ] || { echo "$table: no codes"; exit 1; }
status=0
# Compares the words found in file $1 with the table.
compare() {
  name=$1
  diff "$expected" "$found" >/dev/null && return
  echo "$name: the codes and words differ from $table (< table, > $name):"
  diff "$expected" "$found"
  status=1
}
# "| 53 | the source file does not exist |" -> "53 the source file does not exist"
readme_words() {
  sed -n '/^## What the error codes mean/,/^## /p' "$readme" |
    sed -n 's/^| \([0-9][0-9]*\) | \([^|]*\) |.*/\1 \2/p' | tr -d '`'
}
# ".B 53" and the line after it, up to a full stop that ends the words.
page_words() {
  sed -n '/^\.SH ERRORS/,/^\.SH /{/^\.B [0-9][0-9]*$/{s/^\.B //;N;s/\n/ /;p}}' "$1" |
    sed 's/\\-/-/g; s/\.  *[A-Z].*$//; s/\.$//'
}
readme_words >"$found"
compare "$readme"
for page in "$@"; do
  page_words "$page" >"$found"
  compare "$page"
done
exit $status
