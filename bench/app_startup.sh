#!/usr/bin/env bash
# Start-up time of the Vendrix program to its first shown main window, side by side
# with a bare wx frame (bench/app/bare_frame.cpp) on the same X server: a bare frame
# of wx's default size, the same frame covering the screen's work area (as the
# program's maximised window does), and the program are started in turn, several
# times. Each run is measured from outside (from the start of the process until it
# reports its window shown) and in the program (from main). Prints every run, the
# medians and means, and the ratios of the program to each frame. Reported, not
# asserted.
# Usage: bench/app_startup.sh [build folder, default build] [runs, default 7]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
program="$build/bin/Vendrix"
bare="$build/bench-bin/bare_frame"
for p in "$program" "$bare"; do
  [ -x "$p" ] || { echo "missing $p: build it first (scripts/build.sh)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run of one program: prints "<in-program ms> <outside ms>". The wait uses
# only shell builtins (no process per poll), so it takes nothing from the program.
run_one() {
  local report="$1" start end pid line shown=""
  shift
  rm -f "$report"
  start=${EPOCHREALTIME/./}
  VENDRIX_SETTINGS_DIR="$work/settings" VENDRIX_TEST_REPORT="$report" VENDRIX_TEST_CLOSE_AFTER_SHOW=1 \
    VENDRIX_TEST_DISCOVERY_ADDRESS=127.0.0.1 NO_AT_BRIDGE=1 timeout 60 "$@" >/dev/null 2>&1 &
  pid=$!
  # Each program writes "shown <ms from main>" once its window is up.
  for _ in $(seq 1 12000); do
    if [ -f "$report" ]; then
      while IFS= read -r line; do
        if [[ $line == "shown "* ]]; then shown=${line#shown }; break; fi
      done < "$report"
    fi
    [ -n "$shown" ] && break
    read -r -t 0.005 -u "$never" _ || true
  done
  end=${EPOCHREALTIME/./}
  wait "$pid" || true
  printf '%s %s\n' "$shown" "$(( (end - start) / 1000 ))"
}

measure_all() {
  # A pipe nobody writes to: reading it with a time-out is a sleep without a process.
  mkfifo "$work/never"
  exec {never}<>"$work/never"
  # A first start of each, not counted, so all find their libraries in the page cache.
  run_one "$work/warm" "$bare" >/dev/null
  run_one "$work/warm" "$bare" --screen-size >/dev/null
  run_one "$work/warm" "$program" >/dev/null
  for i in $(seq 1 "$runs"); do
    echo "bare $i $(run_one "$work/report" "$bare")"
    echo "screen $i $(run_one "$work/report" "$bare" --screen-size)"
    echo "program $i $(run_one "$work/report" "$program")"
  done
}

# xvfb-run goes through sh, which drops exported functions: hand them over as text.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c \
  "$(declare -p program bare work runs); $(declare -f run_one measure_all); measure_all" > "$work/results"

echo "run  bare frame      screen-size frame   Vendrix     (ms in the program / from outside)"
for i in $(seq 1 "$runs"); do
  row="$i"
  for who in bare screen program; do
    row="$row   $(awk -v w="$who" -v i="$i" '$1 == w && $2 == i {printf "%5d / %5d", $3, $4}' "$work/results")"
  done
  echo "$row"
done
# Median and mean of one column of one program's rows.
stat() {
  awk -v who="$1" -v col="$2" '$1 == who {print $col}' "$work/results" | sort -n |
    awk '{v[NR] = $1; s += $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.0f %.0f", m, s / NR}'
}
for who in bare screen program; do
  read -r in_med in_mean <<<"$(stat "$who" 3)"
  read -r out_med out_mean <<<"$(stat "$who" 4)"
  declare "${who}_in=$in_med" "${who}_out=$out_med"
  printf '%-18s median %5d ms from outside (%5d ms in the program), mean %5d ms from outside\n' \
    "$(case $who in bare) echo "bare frame:";; screen) echo "screen-size frame:";; program) echo "Vendrix:";; esac)" \
    "$out_med" "$in_med" "$out_mean"
done
awk -v p="$program_out" -v b="$bare_out" -v s="$screen_out" -v pi="$program_in" -v bi="$bare_in" -v si="$screen_in" \
  -v n="$runs" 'BEGIN {
  printf "ratio Vendrix / bare frame:        %.2f from outside, %.2f in the program (medians of %d runs)\n", p / b, pi / bi, n
  printf "ratio Vendrix / screen-size frame: %.2f from outside, %.2f in the program\n", p / s, pi / si }'
