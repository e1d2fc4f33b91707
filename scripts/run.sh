#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vendrix from the build's program folder.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$root/scripts/install-deps.sh"
# Only what the program needs (the target "program"), not the test programs.
TARGET=program "$root/scripts/build.sh"
# Scanners on USB open for a normal user once the udev rules are in place.
if [ "$(id -u)" = 0 ]; then
  "$root/scripts/install-udev-rules.sh" --build-dir "${BUILD_DIR:-$root/build}"
else
  echo "Not root: the udev rules were not installed (run scripts/run.sh as root once)." >&2
fi
exec "$root/build/bin/Vendrix" "$@"
