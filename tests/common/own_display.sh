#!/bin/sh
# Runs one window test process on an X display of its own: a private Xvfb started
# for it and ended with it, so window tests running in parallel never cover each
# other's windows, take each other's focus or read each other's pixels.
# Usage: own_display.sh <test program> [arguments]
# Listing the tests (CTest's discovery) needs no display.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vendrix-display.XXXXXX") || exit 2
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Xvfb picks a free display number itself and writes it once it accepts clients.
mkfifo "$work/ready" || exit 2
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
server=$!
read -r number <"$work/ready"
if [ -z "$number" ]; then
  echo "own_display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
# Nothing of the folder is needed once the server runs; a test killed at its time
# limit leaves none behind (the server goes with the test's process tree).
rm -rf "$work"

DISPLAY=":$number" "$@"
status=$?
exit "$status"
