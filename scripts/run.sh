#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vendrix from the build's program folder.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ ! -x "$root/build/bin/Vendrix" ]; then
  echo "The Vendrix program is not built yet: only its libraries and tests exist so far." >&2
  exit 1
fi
exec "$root/build/bin/Vendrix" "$@"
