#!/bin/sh
# Builds the Debian package as a maintainer does (dpkg-buildpackage in a copy of the source, so
# the work tree gets nothing), and checks it as Debian does: lintian with every tag shown, the
# hardening of both binaries; then installs it with dpkg into a scratch root and runs both
# programs, their manual pages and a conversion of the examples from there.
# Usage: check_package.sh SOURCE_DIR VERSION
set -u
source=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }
# Runs a command and shows it with its output, which stays in step.log.
step() {
  echo "\$ $*"
  "$@" >"$scratch/step.log" 2>&1
  code=$?
  cat "$scratch/step.log"
  [ $code -eq 0 ] || { fail "$* (status $code)"; return 1; }
}

# What git tracks or would add: a clean checkout with the work tree's edits.
tree="$scratch/gpnconv"
mkdir "$tree"
git -C "$source" ls-files -z --cached --others --exclude-standard >"$scratch/files" ||
  { echo "FAILED: $source is no git work tree"; exit 1; }
(cd "$source" && tar -c --null --ignore-failed-read -T "$scratch/files" 2>/dev/null) |
  tar -x -C "$tree" || { echo "FAILED: cannot copy $source"; exit 1; }

# The environment's own flags and options would make another package than a plain build.
(cd "$tree" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_MAINT_OPTIONS -u CFLAGS -u CXXFLAGS \
  -u CPPFLAGS -u LDFLAGS dpkg-buildpackage -us -uc -b) >"$scratch/build.log" 2>&1 ||
  { tail -n 40 "$scratch/build.log"; echo "FAILED: dpkg-buildpackage -us -uc -b"; exit 1; }
grep '^dpkg-deb: building' "$scratch/build.log"
# The programs alone: the tests need more than debian/control brings.
grep -q ' -o tests/' "$scratch/build.log" && fail "the package build builds the tests"
built="$scratch/gpnconv_${version}_$(dpkg --print-architecture)"
deb="$built.deb"
[ -f "$deb" ] || { ls "$scratch"; echo "FAILED: no gpnconv $version package"; exit 1; }
[ "$(dpkg-deb -f "$deb" Provides)" = genconv ] || fail "Provides: $(dpkg-deb -f "$deb" Provides)"

# Every tag, pedantic and informational ones too, except those debian/ overrides with a reason.
echo "\$ lintian -I --pedantic ${built##*/}.changes"
lintian -I --pedantic "$built.changes" >"$scratch/lintian" 2>&1
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian" >"$scratch/tags"
if [ -s "$scratch/tags" ]; then cat "$scratch/tags"; fail "lintian has tags"; else echo "no tags"; fi

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
if [ "$(id -u)" -eq 0 ]; then
  # The scratch root has no system of its own: the C and C++ libraries are the host's. It gets
  # every file, whatever the host's dpkg is told to leave out (manual pages in a container).
  step dpkg --root="$root" --log=/dev/null --force-depends --path-include='/*' -i "$deb"
  dpkg --root="$root" -s gpnconv | grep -qx 'Status: install ok installed' ||
    fail "gpnconv is not installed in the scratch root"
else
  echo "dpkg --root installs as root only: unpacked with dpkg -x"
  step dpkg -x "$deb" "$root"
fi
echo "\$ dpkg-deb -c ${deb##*/}"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$'

# Debian 12's C library start files carry no control-flow marks, so no program linked on it has
# that protection; everything else hardening-check knows must be there.
step hardening-check --nocfprotection "$root/usr/bin/gpnconv" "$root/usr/bin/genconv"

copyright=$(grep '^Copyright ' "$source/LICENSE")
for program in gpnconv genconv; do
  step "$root/usr/bin/$program" --version || continue
  [ "$(head -n 1 "$scratch/step.log")" = "$program $version" ] || fail "$program --version"
  grep -qxF "$copyright" "$scratch/step.log" || fail "$program --version has no '$copyright'"
  echo "\$ man -M $root/usr/share/man $program"
  MANWIDTH=80 LC_ALL=C.UTF-8 man -M "$root/usr/share/man" "$program" >"$scratch/page" \
    2>"$scratch/page.errors"
  sed -n '3,4p' "$scratch/page"
  [ -s "$scratch/page.errors" ] && { cat "$scratch/page.errors"; fail "man $program"; }
  grep -q "^ *$program - " "$scratch/page" || fail "man $program shows no NAME line"
done

examples="$scratch/examples"
cp -r "$source/examples" "$examples"
for pair in gpnconv:SURVEY.GPN:SURVEY-CONVERTED.GPN genconv:STATIONS.GEN:STATIONS-CONVERTED.GEN; do
  IFS=: read -r program listing converted <<EOF
$pair
EOF
  step "$root/usr/bin/$program" "$examples/$listing" "$examples/OUT-$listing" || continue
  if cmp "$examples/OUT-$listing" "$examples/$converted"; then
    echo "the result is $converted"
  else
    fail "$program $listing"
  fi
done
exit $status
