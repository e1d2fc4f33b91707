#!/usr/bin/env bash
# Builds the tests of the threaded code with ThreadSanitizer (clang) into build-tsan/ and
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

if ! BUILD_DIR="$build_dir" TARGET=tsan_tests CLANG=1 "$root/scripts/build.sh" -DVENDRIX_TSAN=ON -DCMAKE_BUILD_TYPE=Debug; then
  echo "tsan: build failed, $(elapsed) s"
  exit 1
fi
# BUILD_ONLY=1: the build alone (the test command builds ahead while other tests run).
[ -n "${BUILD_ONLY:-}" ] && exit 0

# A report ends the test program at once, so the test fails with the report in its output.
# The tests that open a device as an unprivileged user do it in a forked child, which
# starts the link's threads: the child is not watched, but it may run.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
log="$build_dir/tsan-ctest.log"
rm -rf "$build_dir/test-results"
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" --timeout 600 -L tsan "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if ! grep -qE 'tests? failed out of [1-9]' "$log"; then
  echo "tsan: no tests ran, $(elapsed) s"
  exit 1
fi
echo "tsan: $(python3 "$root/scripts/test-results.py" "$build_dir" "$log" --timeout 600), $(elapsed) s"
[ "$status" -eq 0 ]
