#!/usr/bin/env bash
# Start-up time of the Vendrix program to its first shown main window, measured in
# the program (from main) and from outside (from the start of the process), over
# several runs under Xvfb. Reported, not asserted.
# Usage: bench/app_startup.sh [program folder, default build/bin] [runs, default 5]
set -euo pipefail
bin="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run_one() {
  local report="$work/report-$1.txt"
  local start end
  start=$(date +%s%N)
  VENDRIX_SETTINGS_DIR="$work/settings" VENDRIX_TEST_REPORT="$report" VENDRIX_TEST_CLOSE_AFTER_SHOW=1 \
    timeout 60 "$bin/Vendrix" >/dev/null 2>&1 &
  local pid=$!
  # The program writes "shown <ms>" once its main window is up.
  for _ in $(seq 1 3000); do
    grep -q '^shown ' "$report" 2>/dev/null && break
    sleep 0.01
  done
  end=$(date +%s%N)
  wait "$pid" || true
  printf '%s %s\n' "$(sed -n 's/^shown //p' "$report")" "$(( (end - start) / 1000000 ))"
}
export -f run_one
echo "run  in-program-ms  outside-ms"
results=()
for i in $(seq 1 "$runs"); do
  r=$(xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "bin='$bin' work='$work'; $(declare -f run_one); run_one $i")
  echo "$i    $r"
  results+=("$r")
done
printf '%s\n' "${results[@]}" | awk '{a+=$1; b+=$2} END {printf "mean %.0f ms in the program, %.0f ms from outside (%d runs)\n", a/NR, b/NR, NR}'
