#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, nothing but the targets) and
# runs each for FUZZ_SECONDS (default 20) from its seed corpus, tests/fixtures/fuzz/<name>/,
# growing a working corpus in build-fuzz/corpus/<name>/. Prints each target's inputs and
# inputs per second; a crash, leak or time-out of any target fails the run (its input
# is kept as build-fuzz/crash-*, leak-* or timeout-*), after all targets have run.
# Usage: scripts/fuzz.sh [target ...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds="${FUZZ_SECONDS:-20}"
build_dir="$root/build-fuzz"
if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DVENDRIX_FUZZ=ON -DVENDRIX_TESTS=OFF \
    -DVENDRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
build_start=$(date +%s)
cmake --build "$build_dir" --parallel "$jobs" --target fuzz_targets
build_seconds=$(( $(date +%s) - build_start ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ] && [ -d "$build_dir/fuzz-bin" ]; then
  mapfile -t targets < <(cd "$build_dir/fuzz-bin" && ls)
fi
mkdir -p "$build_dir/logs"
# A quarantine of freed memory far smaller than the default 256 MB, as fuzzing farms
# use: a use after free within an input is still caught, and an input does not page
# in fresh memory for every allocation (the document readers run several times
# faster with it).
asan_options="detect_leaks=1:quarantine_size_mb=10"
failed=()
for t in "${targets[@]}"; do
  corpus="$root/tests/fixtures/fuzz/$t"
  work="$build_dir/corpus/$t"
  log="$build_dir/logs/$t.log"
  mkdir -p "$work"
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  status=0
  ASAN_OPTIONS="$asan_options" "$build_dir/fuzz-bin/$t" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$build_dir/" "${args[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} inputs in ${seconds} s, ${rate:-?} per second"
  else
    failed+=("$t")
    echo "$t: FAILED (exit status $status) after ${runs:-?} inputs; the end of $log:"
    tail -40 "$log"
  fi
done
echo "fuzz targets: ${#targets[@]} run, $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed${failed[*]:+ (${failed[*]})}; build $build_seconds s"
[ ${#failed[@]} -eq 0 ]
