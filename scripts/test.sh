#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in phases:
#   main      the suite in build/ (window tests on X displays of their own), except
#             the tests that the sanitize phase runs
#   sanitize  the tests of the libraries that parse outside input, and a few journeys
#             of the whole program (start-up, the configuration window, a save,
#             leaving), in a clang build with AddressSanitizer and
#             UndefinedBehaviorSanitizer (build-sanitize/); its summary names the journeys
#   tsan      the tests of the threaded code under ThreadSanitizer (scripts/test-tsan.sh)
#   fuzz      every fuzz target briefly from its seed corpus (scripts/fuzz.sh; the
#             targets are built in build-sanitize/ with the sanitizer tests)
# Every phase runs even when an earlier one failed; one summary line per phase at the
# end, with the five longest tests and processes of the phase and the bound that
# applies to each (the hang watch's for a test, CTest's time-out for a process), and
# the exit status is non-zero when any phase failed. A failed test is a failure:
# nothing is run again; a test stopped by the hang watch or by CTest, or not reached
# by a process that ended early, counts as failed, and so does a process that failed
# outside its tests (before the first, or after writing its results), as one test
# named after it. Arguments go to ctest in the main, sanitize and tsan phases.
# Once the main build is done, the sanitize (with the fuzz targets) and tsan folders are
# built one after another in the background as idle work (SCHED_IDLE), so they take the processor time
# that the tests leave unused (waiting on simulators, timers and displays); each phase
# waits for its own build, whose output is in build/test-logs/<phase>.build.log.
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$root/scripts/install-deps.sh" || exit 1

logs="$root/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
summaries=()
failed=0
# No test may depend on the desktop it was started from: window tests start their own
# display, the others need none.
unset DISPLAY WAYLAND_DISPLAY

# phase <name> <function>: runs the function with its output on the terminal and in
# build/test-logs/<name>.log, and notes its summary line.
phase() {
  local name=$1 run=$2 start status detail
  start=$(date +%s)
  echo "=== $name"
  "$run" 2>&1 | tee "$logs/$name.log"
  status=${PIPESTATUS[0]}
  detail=$(phase_detail "$name")
  [ -n "$detail" ] || detail="no summary (see the log)"
  local timing="$(( $(date +%s) - start )) s"
  if [ -f "$logs/$name.build-seconds" ]; then
    if [ "$name" = main ]; then timing+=" (build $(cat "$logs/$name.build-seconds") s)"
    else timing+=" (its build $(cat "$logs/$name.build-seconds") s, alongside the phases before)"; fi
  fi
  local verdict="ok"
  # A failure the counts name fails the phase too (a process that left no results
  # and still ended with status 0).
  if [ "$status" -ne 0 ] || [[ $detail =~ (^|[^0-9])[1-9][0-9]*\ failed ]]; then verdict="FAILED"; failed=1; fi
  summaries+=("$(printf '%-9s %-6s %s, %s' "$name" "$verdict" "$detail" "$timing")")
  local line
  while IFS= read -r line; do
    [ -n "$line" ] && summaries+=("$(printf '%-16s %s' '' "$line")")
  done < <(phase_longest "$name")
}

# results <build folder> <ctest log> [options]: what the phase's test programs left.
results() { python3 "$root/scripts/test-results.py" "$@" --timeout 600; }

phase_detail() {
  case $1 in
    main) results "$root/build" "$logs/main.log" ;;
    sanitize)
      local counts journeys
      counts=$(results "$root/build-sanitize" "$logs/sanitize.log")
      journeys=$("$root/scripts/checked-journeys.sh" "$root/build-sanitize" "$logs/sanitize.log")
      echo "$counts${journeys:+; $journeys}" ;;
    tsan) grep -E '^tsan: ' "$logs/tsan.log" | tail -1 | sed -E 's/^tsan: //; s/, [0-9]+ s$//' || true ;;
    fuzz) grep -E '^fuzz targets:' "$logs/fuzz.log" | tail -1 | sed -E 's/^fuzz targets: /targets: /; s/; build [0-9]+ s$//' || true ;;
  esac
}

# The phase's five longest tests and processes, each with the bound that applies to it.
phase_longest() {
  case $1 in
    main) results "$root/build" "$logs/main.log" --longest 5 | tail -n +2 ;;
    sanitize) results "$root/build-sanitize" "$logs/sanitize.log" --longest 5 | tail -n +2 ;;
    tsan) [ -f "$root/build-tsan/tsan-ctest.log" ] &&
            results "$root/build-tsan" "$root/build-tsan/tsan-ctest.log" --longest 5 | tail -n +2 ;;
    fuzz) echo "each target runs ${FUZZ_SECONDS:-10} s by design; libFuzzer stops an input after 60 s" ;;
  esac
}

# timed_build <phase> <command...>: builds and notes how long the build took.
timed_build() {
  local name=$1 start status
  shift
  start=$(date +%s)
  "$@"
  status=$?
  echo $(( $(date +%s) - start )) >"$logs/$name.build-seconds"
  return $status
}

sanitize_build() { "$root/scripts/build-sanitize.sh" sanitize_tests fuzz_targets; }
tsan_build() { BUILD_ONLY=1 bash "$root/scripts/test-tsan.sh"; }

# wait_for_mark <phase> <pid>: waits until the phase's build has left its <phase>.built
# mark, or the process that would leave it is gone.
wait_for_mark() {
  while [ ! -f "$logs/$1.built" ] && kill -0 "$2" 2>/dev/null; do sleep 1; done
}

# The checking builds, one after another as idle work once the main build has ended
# (it has no idle time to give). Each leaves <phase>.build-seconds and then
# <phase>.built (its exit status) in the logs folder.
background_builds() {
  chrt --idle -p 0 "$BASHPID" >/dev/null 2>&1 || renice -n 19 -p "$BASHPID" >/dev/null
  wait_for_mark main "$script"
  local name
  for name in sanitize tsan; do
    timed_build "$name" "${name}_build" >"$logs/$name.build.log" 2>&1 </dev/null
    echo $? >"$logs/$name.built"
  done
}

# Waits until the background build of a phase has ended (or the builder is gone).
wait_for_build() {
  wait_for_mark "$1" "$builder"
  [ -f "$logs/$1.built" ] && [ "$(cat "$logs/$1.built")" = 0 ] && return 0
  echo "=== the $1 build failed; its output (also in build/test-logs/$1.build.log):"
  tail -60 "$logs/$1.build.log"
  return 1
}

# The tests the sanitize phase runs are built and run there only (test_command_main is
# the default build without them).
main_phase() {
  timed_build main env TARGET=test_command_main "$root/scripts/build.sh"
  local status=$?
  echo "$status" >"$logs/main.built"
  [ "$status" -eq 0 ] || return 1
  rm -rf "$root/build/test-results" "$root/build/test-artifacts/journeys"
  (cd "$root/build" && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600 -LE sanitize "$@")
  local status=$?
  # The crawl's sums per crawl, over its parts (also in test-artifacts/journeys/crawl-summary.txt).
  python3 "$root/scripts/crawl-summary.py" "$root/build/test-artifacts/journeys"
  return $status
}

sanitize_phase() {
  wait_for_build sanitize || return 1
  rm -rf "$root/build-sanitize/test-results"
  (cd "$root/build-sanitize" &&
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600 -L sanitize "$@")
}

tsan_phase() { wait_for_build tsan && bash "$root/scripts/test-tsan.sh" "$@"; }

fuzz_phase() { wait_for_build sanitize && FUZZ_SECONDS="${FUZZ_SECONDS:-10}" "$root/scripts/fuzz.sh"; }

args=("$@")
main_run() { main_phase "${args[@]}"; }
sanitize_run() { sanitize_phase "${args[@]}"; }
tsan_run() { tsan_phase "${args[@]}"; }

start=$(date +%s)
# Ends a process and everything it started (the builder's ninja and compilers ignore
# the interrupt that ends this script).
end_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
  kill "$1" 2>/dev/null
}
script=$$
background_builds &
builder=$!
trap 'end_tree $builder' EXIT
phase main main_run
phase sanitize sanitize_run
phase tsan tsan_run
phase fuzz fuzz_phase

echo
echo "=== summary (logs in build/test-logs/)"
printf '%s\n' "${summaries[@]}"
# The names of failed tests, so that the end of the output alone says what to look at.
for name in main sanitize tsan; do
  [ -f "$logs/$name.log" ] || continue
  sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$logs/$name.log" |
    grep -E '^[[:space:]]+[0-9]+ - ' | sed "s/^[[:space:]]*/$name: failed /"
done
# A test that hung printed the stacks of its threads: show them (demangled) here too.
for name in main sanitize tsan; do
  [ -f "$logs/$name.log" ] || continue
  if grep -q '^=== hang: ' "$logs/$name.log"; then
    echo "--- $name: hang reports"
    sed -n '/^=== hang: /,/^=== end of hang report/p' "$logs/$name.log" | head -400 |
      { if command -v c++filt >/dev/null; then c++filt; else cat; fi; }
  fi
done
echo "all phases: $(( $(date +%s) - start )) s"
exit "$failed"
