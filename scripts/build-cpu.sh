#!/usr/bin/env bash
# Measures what a cold build costs in CPU seconds (user + system, which do not depend
# on how loaded the machine is), per compile or link step, without ccache.
#   scripts/build-cpu.sh <build folder> <target> [cmake -D options]
# configures a fresh folder with this script as the compiler and linker launcher, builds
# the target and prints the total and the costliest targets and folders; the step list is
# left in <build folder>/cpu-steps.tsv (seconds, output file).
# Used as the launcher itself when its first argument is --run.
set -uo pipefail
if [ "${1:-}" = "--run" ]; then
  shift
  log=$1
  shift
  out=""
  prev=""
  for a in "$@"; do
    [ "$prev" = "-o" ] && out=$a
    prev=$a
  done
  "$@"
  status=$?
  # The children's user and system times, as bash's `times` prints them ("0m1.250s 0m0.120s").
  # (into a file: `times` in a pipe would report the pipe's subshell)
  tf=$(mktemp)
  times >"$tf"
  read -r u s < <(tail -1 "$tf")
  rm -f "$tf"
  sec() { echo "$1" | sed -E 's/([0-9]+)m([0-9.]+)s/\1 \2/' | awk '{print $1*60+$2}'; }
  printf '%s\t%s\n' "$(awk -v a="$(sec "$u")" -v b="$(sec "$s")" 'BEGIN{printf "%.2f", a+b}')" "$out" >>"$log"
  exit $status
fi
source "$(dirname "$0")/env.sh"
build_dir=$(realpath -m "$1")
target=$2
shift 2
rm -rf "$build_dir"
mkdir -p "$build_dir"
steps="$build_dir/cpu-steps.tsv"
: >"$steps"
launcher="$build_dir/cpu-launcher.sh"
printf '#!/bin/sh\nexec %q --run %q "$@"\n' "$(realpath "$0")" "$steps" >"$launcher"
chmod +x "$launcher"
cc_args=()
[ -n "${CC:-}" ] && cc_args+=(-DCMAKE_C_COMPILER="$CC")
[ -n "${CXX:-}" ] && cc_args+=(-DCMAKE_CXX_COMPILER="$CXX")
cmake -S "$root" -B "$build_dir" -G Ninja -DCCACHE_PROGRAM="$launcher" \
  -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" -DCMAKE_C_LINKER_LAUNCHER="$launcher" "${cc_args[@]}" "$@" >/dev/null || exit 1
start=$(date +%s)
CCACHE_DISABLE=1 cmake --build "$build_dir" --parallel "$jobs" --target "$target" >"$build_dir/cpu-build.log" 2>&1
status=$?
wall=$(( $(date +%s) - start ))
awk -F'\t' -v wall="$wall" -v jobs="$jobs" '
  { total += $1; n++
    t = $2; if (match(t, /CMakeFiles\/[^\/]+\.dir/)) { t = substr(t, RSTART + 11, RLENGTH - 15) } else { sub(/.*\//, "", t); t = "link " t }
    bytarget[t] += $1 }
  END {
    printf "cpu seconds: %.0f in %d steps, wall %d s with %d jobs\n", total, n, wall, jobs
    for (t in bytarget) printf "%10.1f  %s\n", bytarget[t], t | "sort -rn | head -25"
  }' "$steps"
exit $status
