#!/bin/sh
# Makes the .deb from a built tree and checks what a Debian user and lintian look for: the
# binaries stripped, the manual pages and the changelog compressed with gzip -9n, the copyright
# file, a description with its long part; then unpacks it in a scratch root and asks both
# programs there for their version.
# Usage: check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -u
cpack=$1 build=$2 source=$3 version=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "$*"; status=1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || exit 1
doc="$root/usr/share/doc/gpnconv-genconv"

[ "$(dpkg-deb -f "$deb" Package)" = gpnconv-genconv ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
# The long part follows the summary line; cpack leaves it out when the description file is lost.
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 1 ] || fail "the description has no long part"

# gzip -9n: no file name (FLG 0), no time (MTIME 0), best compression (XFL 2).
check_gzip() {
  [ -f "$1" ] || { fail "missing: ${1#"$root"}"; return; }
  header=$(od -An -tx1 -N10 "$1" | tr -d ' \n')
  case $header in
    1f8b0800000000000203) ;;
    *) fail "${1#"$root"} is not gzip -9n: header $header" ;;
  esac
  [ "$(zcat "$1")" = "$(cat "$2")" ] || fail "${1#"$root"} is not $2"
}
for program in gpnconv genconv; do
  check_gzip "$root/usr/share/man/man1/$program.1.gz" "$source/man/$program.1"
done
check_gzip "$doc/changelog.gz" "$source/packaging/changelog"
[ -f "$doc/changelog.Debian.gz" ] && fail "a native package has changelog.gz only"
head -n1 "$source/packaging/changelog" | grep -q "^gpnconv-genconv ($version) " ||
  fail "the changelog's first entry is not version $version"

cmp -s "$doc/copyright" "$source/packaging/copyright" || fail "copyright file missing or stale"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "the copyright file is not machine-readable"

for program in gpnconv genconv; do
  binary="$root/usr/bin/$program"
  [ -x "$binary" ] || { fail "missing: /usr/bin/$program"; continue; }
  sections=$(readelf -SW "$binary" | grep -E ' \.(symtab|debug_[a-z]+) ')
  [ -z "$sections" ] || fail "/usr/bin/$program is not stripped: $sections"
  output=$("$binary" --version 2>"$scratch/stderr")
  code=$?
  [ "$code" -eq 0 ] || fail "$program --version: status $code, $(cat "$scratch/stderr")"
  [ "$output" = "$program $version" ] || fail "$program --version printed: $output"
done
exit $status
