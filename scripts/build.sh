#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given by BUILD_DIR).
# Usage: scripts/build.sh [extra cmake -D options] ; TARGET="name ..." builds those
# targets; CLANG=1 configures the folder with clang (the checking builds).
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_dir="${BUILD_DIR:-$root/build}"
if [ -n "${CLANG:-}" ]; then
  export CC=clang CXX=clang++
  # CMake keeps the compiler a folder was first configured with: a folder configured
  # with another one (an older checkout's gcc build) is configured afresh.
  if [ -f "$build_dir/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir"
  fi
fi
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build_dir" "$@" >/dev/null
fi
cmake --build "$build_dir" --parallel "$jobs" ${TARGET:+--target $TARGET}
