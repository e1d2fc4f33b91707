#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given by BUILD_DIR).
# Usage: scripts/build.sh [extra cmake -D options] ; TARGET=name builds one target.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_dir="${BUILD_DIR:-$root/build}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build_dir" "$@" >/dev/null
fi
cmake --build "$build_dir" --parallel "$jobs" ${TARGET:+--target $TARGET}
