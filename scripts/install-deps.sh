#!/bin/sh
# Installs the Debian 12 packages that are missing: with "build" (the default) what building and
# running the programs needs, with "test" also what the tests, the fuzzers and the checks of the
# manual pages and the formatting need.
set -eu
build_packages="cmake ninja-build g++"
test_packages="clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libvterm-dev groff-base clang-format git"
case "${1:-build}" in
  build) packages="$build_packages" ;;
  test) packages="$build_packages $test_packages" ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
