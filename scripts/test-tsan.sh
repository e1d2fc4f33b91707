#!/usr/bin/env bash
# Builds the tests of the threaded code with ThreadSanitizer into build-tsan/ and
# runs them: the device link's worker, ring and tables, discovery and the device
# manager, the transports, the command object's pending wait, the job pool, the
# wait task and the home page's intake. Window tests stay out (GTK and GLib are
# not instrumented). Prints one summary line and exits non-zero when the build or
# a test fails. Extra arguments go to ctest.
set -uo pipefail
source "$(dirname "$0")/env.sh"
build_dir="$root/build-tsan"
start=$(date +%s)
elapsed() { echo $(( $(date +%s) - start )); }

if ! BUILD_DIR="$build_dir" TARGET=tsan_tests "$root/scripts/build.sh" -DVENDRIX_TSAN=ON -DCMAKE_BUILD_TYPE=Debug; then
  echo "tsan: build failed, $(elapsed) s"
  exit 1
fi
# BUILD_ONLY=1: the build alone (the test command builds ahead while other tests run).
[ -n "${BUILD_ONLY:-}" ] && exit 0

# A report ends the test program at once, so the test fails with the report in its output.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
log="$build_dir/tsan-ctest.log"
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 600 -L tsan "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

total=$(sed -nE 's/.*tests passed, [0-9]+ tests? failed out of ([0-9]+).*/\1/p' "$log" | tail -n 1)
failed=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of [0-9]+.*/\1/p' "$log" | tail -n 1)
skipped=$(grep -c '\*\*\*Skipped' "$log")
if [ -z "$total" ] || [ "$total" -eq 0 ]; then
  echo "tsan: no tests ran, $(elapsed) s"
  exit 1
fi
summary="tsan: $(( total - failed - skipped )) passed, $failed failed, $(elapsed) s"
[ "$skipped" -gt 0 ] && summary+=" ($skipped skipped)"
echo "$summary"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
