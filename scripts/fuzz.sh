#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in the sanitizer build (build-sanitize/,
# scripts/build-sanitize.sh) and runs each for FUZZ_SECONDS (default 20), JOBS targets
# at a time, from its seed corpus, tests/fixtures/fuzz/<name>/, growing a working
# corpus in build-sanitize/corpus/<name>/. Prints each target's inputs and inputs per
# second; a crash, leak, undefined behaviour or time-out of any target fails the run
# (its input is kept as build-sanitize/crash-*, leak-* or timeout-*), after all
# targets have run.
# Usage: scripts/fuzz.sh [target ...]; BUILD_ONLY=1 only builds.
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds="${FUZZ_SECONDS:-20}"
build_dir="$root/build-sanitize"
build_start=$(date +%s)
"$root/scripts/build-sanitize.sh" fuzz_targets
build_seconds=$(( $(date +%s) - build_start ))
# BUILD_ONLY=1: the build alone (the test command builds ahead while other tests run).
[ -n "${BUILD_ONLY:-}" ] && exit 0
targets=("$@")
if [ ${#targets[@]} -eq 0 ] && [ -d "$build_dir/fuzz-bin" ]; then
  mapfile -t targets < <(cd "$build_dir/fuzz-bin" && ls)
fi
mkdir -p "$build_dir/fuzz-logs"
# A quarantine of freed memory far smaller than the default 256 MB, as fuzzing farms
# use: a use after free within an input is still caught, and an input does not page
# in fresh memory for every allocation (the document readers run several times
# faster with it).
asan_options="detect_leaks=1:quarantine_size_mb=10"
# One target: runs it and writes its result line to build-sanitize/fuzz-logs/<name>.result; a
# failure's result starts with FAILED and carries the end of its log.
run_target() {
  local t=$1 corpus="$root/tests/fixtures/fuzz/$1" work="$build_dir/corpus/$1"
  local log="$build_dir/fuzz-logs/$1.log" status=0 runs rate
  mkdir -p "$work"
  local args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  ASAN_OPTIONS="$asan_options" "$build_dir/fuzz-bin/$t" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$build_dir/" "${args[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} inputs in ${seconds} s, ${rate:-?} per second" >"$build_dir/fuzz-logs/$t.result"
  else
    { echo "FAILED $t: exit status $status after ${runs:-?} inputs; the end of $log:"; tail -40 "$log"; } \
      >"$build_dir/fuzz-logs/$t.result"
  fi
}

# The targets run side by side, as many at a time as the build uses jobs: each is one
# process on one core, and a run costs its seconds whatever else is running.
rm -f "$build_dir"/fuzz-logs/*.result
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
  result="$build_dir/fuzz-logs/$t.result"
  if [ ! -f "$result" ] || head -1 "$result" | grep -q '^FAILED '; then
    failed+=("$t")
    if [ -f "$result" ]; then sed '1s/^FAILED //' "$result"; else echo "$t: FAILED (no result)"; fi
  else
    cat "$result"
  fi
done
echo "fuzz targets: ${#targets[@]} run, $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed${failed[*]:+ (${failed[*]})}; build $build_seconds s"
[ ${#failed[@]} -eq 0 ]
