#!/bin/sh
# Each manual page formats without a single groff warning and has the usual sections.
set -u
status=0
for page in "$@"; do
  warnings=$(groff -k -ww -man -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^\.SH \"\{0,1\}$section\"\{0,1\}$" "$page" || { echo "$page: no $section"; status=1; }
  done
done
exit $status
