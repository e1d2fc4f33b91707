#!/usr/bin/env bash
# Start-up time of the Vendrix program to its first shown main window, side by side
# with a bare wx frame (bench/app/bare_frame.cpp) on the same X server: the two are
# started in turn, several times, and each run is measured from outside (from the
# start of the process until it reports its window shown) and in the program (from
# main). Prints every run, the medians and means, and the ratio program / bare frame.
# Reported, not asserted.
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

# One run of one program: prints "<in-program ms> <outside ms>".
run_one() {
  local exe="$1" report="$2" start end pid
  rm -f "$report"
  start=$(date +%s%N)
  VENDRIX_SETTINGS_DIR="$work/settings" VENDRIX_TEST_REPORT="$report" VENDRIX_TEST_CLOSE_AFTER_SHOW=1 \
    VENDRIX_TEST_DISCOVERY_ADDRESS=127.0.0.1 NO_AT_BRIDGE=1 timeout 60 "$exe" >/dev/null 2>&1 &
  pid=$!
  # Each program writes "shown <ms from main>" once its window is up.
  for _ in $(seq 1 12000); do
    grep -q '^shown ' "$report" 2>/dev/null && break
    sleep 0.005
  done
  end=$(date +%s%N)
  wait "$pid" || true
  printf '%s %s\n' "$(sed -n 's/^shown //p' "$report")" "$(( (end - start) / 1000000 ))"
}

measure_all() {
  # A first start of each, not counted, so both find the libraries in the page cache.
  run_one "$bare" "$work/warm-bare" >/dev/null
  run_one "$program" "$work/warm-program" >/dev/null
  for i in $(seq 1 "$runs"); do
    echo "bare $i $(run_one "$bare" "$work/bare-$i")"
    echo "program $i $(run_one "$program" "$work/program-$i")"
  done
}
# xvfb-run goes through sh, which drops exported functions: hand them over as text.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c \
  "$(declare -p program bare work runs); $(declare -f run_one measure_all); measure_all" > "$work/results"

echo "run  bare: in-program outside   Vendrix: in-program outside   (ms)"
for i in $(seq 1 "$runs"); do
  b=$(awk -v i="$i" '$1 == "bare" && $2 == i {print $3, $4}' "$work/results")
  p=$(awk -v i="$i" '$1 == "program" && $2 == i {print $3, $4}' "$work/results")
  printf '%-4s %-28s %s\n' "$i" "$b" "$p"
done
# Median and mean of one column of one program's rows.
stat() {
  awk -v who="$1" -v col="$2" '$1 == who {print $col}' "$work/results" | sort -n |
    awk '{v[NR] = $1; s += $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.0f %.0f", m, s / NR}'
}
read -r bare_in_med bare_in_mean <<<"$(stat bare 3)"
read -r bare_out_med bare_out_mean <<<"$(stat bare 4)"
read -r prog_in_med prog_in_mean <<<"$(stat program 3)"
read -r prog_out_med prog_out_mean <<<"$(stat program 4)"
echo "bare frame: median ${bare_out_med} ms from outside (${bare_in_med} ms in the program), mean ${bare_out_mean} ms"
echo "Vendrix:    median ${prog_out_med} ms from outside (${prog_in_med} ms in the program), mean ${prog_out_mean} ms"
awk -v p="$prog_out_med" -v b="$bare_out_med" -v pi="$prog_in_med" -v bi="$bare_in_med" 'BEGIN {
  printf "ratio Vendrix / bare frame: %.2f from outside, %.2f in the program (medians of %d runs)\n", p / b, pi / bi, '"$runs"' }'
