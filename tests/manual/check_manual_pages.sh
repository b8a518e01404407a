#!/bin/sh
# Each manual page formats without a single groff warning and has the sections a command's page
# needs, in the order man-pages(7) gives.
set -u
status=0
sections="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|ERRORS|ENVIRONMENT|FILES|NOTES|EXAMPLES|SEE ALSO"
for page in "$@"; do
  warnings=$(groff -k -ww -man -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  found=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" | paste -sd '|')
  if [ "$found" != "$sections" ]; then
    echo "$page: sections $found"
    echo "$page: expected $sections"
    status=1
  fi
done
exit $status
