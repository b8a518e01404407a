#!/bin/sh
# The rooms above host/ include no POSIX or Linux header: they reach the system only through the
# host's interfaces, so each of them runs against fakes. Names every file and header that does.
# Usage: check_no_system_headers.sh SOURCE_ROOT
set -u
cd "$1" || exit 1
rooms='services convert dialogue'
posix='unistd|fcntl|termios|termio|signal|poll|pthread|dirent|errno|sched|spawn|semaphore|mqueue'
posix="$posix|aio|dlfcn|pwd|grp|glob|fnmatch|wordexp|ftw|syslog|strings|libgen|utime|utmpx|netdb|pty"
folders='sys|linux|asm|net|netinet|arpa'
header="($posix)\.h|cerrno|csignal|($folders)/[^>\"]*"
include="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($header)[>\"]"
for room in $rooms; do
  [ -d "$room" ] || { echo "$1: no $room/ to look in"; exit 1; }
done
# shellcheck disable=SC2086 # the rooms are separate arguments
found=$(grep -rHnE --include='*.h' --include='*.cc' "$include" $rooms)
case $? in
  0) ;;
  1) exit 0 ;;
  *) echo "could not read the rooms' sources"; exit 1 ;;
esac
# "services/a.cc:3:#include <unistd.h>" -> "services/a.cc:3: includes <unistd.h>; ..."
echo "$found" | sort |
  sed -E 's/^([^:]*:[0-9]*):[^<"]*([<"][^>"]*[>"]).*/\1: includes \2; only host\/ reaches the system/'
exit 1
