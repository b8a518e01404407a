#!/bin/sh
# The package's sources tell what the project tells: the version of the CMake project is that of
# debian/changelog's first entry and of both manual pages' headers; debian/copyright names the
# holders and grants the licence, word for word, that LICENSE does.
# Usage: check_package_sources.sh SOURCE_DIR VERSION
set -u
source=$1 version=$2
status=0
fail() { echo "$*"; status=1; }

changelog=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version) || exit 1
[ "$changelog" = "$version" ] || fail "debian/changelog is at $changelog, the project at $version"
for program in gpnconv genconv; do
  header=$(sed -n 2p "$source/man/$program.1")
  case $header in
    ".TH "*" \"$program $version\" "*) ;;
    *) fail "man/$program.1 is not at $version: $header" ;;
  esac
done

holders=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
[ -n "$holders" ] || fail "LICENSE names no copyright holders"
grep -qxF "Copyright: $holders" "$source/debian/copyright" ||
  fail "debian/copyright does not name $holders"
# The stand-alone Expat paragraph, its leading blanks and its "." lines undone.
granted=$(awk '/^License: Expat$/ { text = 1; next }
  text && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next }
  { text = 0 }' "$source/debian/copyright")
[ "$granted" = "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] ||
  fail "debian/copyright's Expat text is not that of LICENSE"
exit $status
