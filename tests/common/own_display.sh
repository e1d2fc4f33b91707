#!/bin/sh
# Runs one window test process on an X display of its own: a private Xvfb started
# for it and ended with it, so window tests running in parallel never cover each
# other's windows, take each other's focus or read each other's pixels.
# Usage: own_display.sh [--window-manager] [--screen WxH] <test program> [arguments]
#   --window-manager  the display runs a window manager (Debian's openbox with its
#                     shipped settings), as a user's desktop does: it decorates,
#                     places, activates and focuses windows, so a test sees what
#                     activation and focus do on a desktop
#   --screen WxH      the screen's size; without it, a test named for a screen (its
#                     name holds _WxH_, as the crawl's parts on a small screen:
#                     --gtest_filter=Program/Crawler.Part/cn_serial_1366x768_2) gets
#                     that screen, else it is 1280x1024. A filter that names tests
#                     of two screens is refused: the screen is one for the process.
# Listing the tests (CTest's discovery) needs no display.
wm=""
screen=""
while :; do
  case "${1:-}" in
    --window-manager) wm=1; shift ;;
    --screen) screen="$2"; shift 2 ;;
    *) break ;;
  esac
done
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
if [ -z "$screen" ]; then
  for arg in "$@"; do
    case "$arg" in
      --gtest_filter=*)
        named=$(printf '%s\n' "${arg#--gtest_filter=}" | tr ':' '\n' |
          sed -nE 's/.*_([0-9]{3,5}x[0-9]{3,5})(_.*)?$/\1/p' | sort -u)
        if [ "$(printf '%s' "$named" | grep -c .)" -gt 1 ]; then
          echo "own_display.sh: the tests named ask for different screens:" $named >&2
          exit 2
        fi
        screen="$named" ;;
    esac
  done
fi
screen="${screen:-1280x1024}"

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
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
server=$!
read -r number <"$work/ready"
if [ -z "$number" ]; then
  echo "own_display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi

if [ -n "$wm" ]; then
  # openbox runs its start-up command once it manages the screen; the test starts
  # only then, so its first window is already managed. Should openbox end instead,
  # the line says so. It ends with the X server.
  mkfifo "$work/managed" || exit 2
  (
    DISPLAY=":$number" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
      --startup "sh -c 'echo managed >$work/managed'" >"$work/wm.log" 2>&1
    echo ended 2>/dev/null >"$work/managed"
  ) &
  read -r managed <"$work/managed"
  if [ "$managed" != managed ]; then
    echo "own_display.sh: the window manager did not start:" >&2
    cat "$work/wm.log" >&2
    exit 2
  fi
fi
# Nothing of the folder is needed once the server runs; a test killed at its time
# limit leaves none behind (the server goes with the test's process tree).
rm -rf "$work"

DISPLAY=":$number" "$@"
status=$?
exit "$status"
