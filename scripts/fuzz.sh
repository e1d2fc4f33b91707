#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for
# FUZZ_SECONDS (default 20) from its seed corpus. Crashes fail the run.
# Usage: scripts/fuzz.sh [target ...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds="${FUZZ_SECONDS:-20}"
build_dir="$root/build-fuzz"
if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DVENDRIX_FUZZ=ON -DVENDRIX_TESTS=OFF \
    -DVENDRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build_dir" --parallel "$jobs" --target fuzz_targets
targets=("$@")
if [ ${#targets[@]} -eq 0 ] && [ -d "$build_dir/fuzz-bin" ]; then
  mapfile -t targets < <(cd "$build_dir/fuzz-bin" && ls)
fi
for t in "${targets[@]}"; do
  corpus="$root/tests/fixtures/fuzz/$t"
  work="$build_dir/corpus/$t"
  mkdir -p "$work"
  echo "fuzzing $t for ${seconds}s"
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  ASAN_OPTIONS="detect_leaks=1" "$build_dir/fuzz-bin/$t" -max_total_time="$seconds" -print_final_stats=0 \
    -artifact_prefix="$build_dir/" "${args[@]}" 2>&1 | tail -3
done
