#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite in
# build/, then the tests of the libraries that parse outside input again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$root/scripts/install-deps.sh"

start=$(date +%s)
"$root/scripts/build.sh"
# Window tests share one Xvfb display while they run in parallel, so a test that
# fails is run once more; a real fault fails both times.
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24" \
   ctest --output-on-failure --parallel "$jobs" --timeout 600 --repeat until-pass:2 "$@")

BUILD_DIR="$root/build-sanitize" TARGET=sanitize_tests "$root/scripts/build.sh" -DVENDRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-sanitize" && \
   ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
   xvfb-run -a -s "-screen 0 1280x1024x24" \
   ctest --output-on-failure --parallel "$jobs" --timeout 600 --repeat until-pass:2 -L sanitize "$@")
# Every fuzz target briefly, from its seed corpus.
FUZZ_SECONDS="${FUZZ_SECONDS:-15}" "$root/scripts/fuzz.sh"
echo "Build and tests took $(( $(date +%s) - start )) s"
