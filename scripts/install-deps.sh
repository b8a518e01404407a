#!/bin/sh
# Installs the Debian 12 packages that are missing, by group:
#   build (the default)  building and running the programs
#   package              building the Debian package with dpkg-buildpackage (debian/control's
#                        build dependencies) and checking it: lintian, hardening-check, man
#   test                 what the tests, the fuzzers and the checks of the manual pages, the
#                        formatting and the package need (build and package included)
#   bench                the benchmarks (bench/run.sh)
set -eu
build_packages="cmake ninja-build g++"
package_packages="build-essential debhelper lintian devscripts man-db"
test_packages="clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libvterm-dev groff-base clang-format git locales $package_packages"
bench_packages="libbenchmark-dev valgrind strace mawk"
case "${1:-build}" in
  build) packages="$build_packages" ;;
  package) packages="$build_packages $package_packages" ;;
  test) packages="$build_packages $test_packages" ;;
  bench) packages="$build_packages $bench_packages" ;;
  *) echo "usage: $0 [build|package|test|bench]" >&2; exit 2 ;;
esac
missing=""
for package in $packages; do
  # A package whose triggers wait to be run (man-db, after any manual page) is installed too.
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
    grep -qE "^install ok (installed|triggers-pending|triggers-awaited)$" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -o DPkg::Lock::Timeout=300 $missing
