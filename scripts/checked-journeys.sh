#!/usr/bin/env bash
# The journeys a sanitizer build ran, for the test command's summary:
#   scripts/checked-journeys.sh <build folder> <ctest log>
# prints "journeys under AddressSanitizer: <Suite.Test> passed, ..." from ctest's
# verdict on each process of test_journeys_checked and the results it wrote
# (test-results/test_journeys_checked/): a process that passed its journey but ended
# with a sanitizer report (a leak is reported when the process ends) failed, and so
# did one that a sanitizer ended before it wrote its results, named from the
# progress it kept (or by its process) with how it ended. Nothing when none ran.
set -uo pipefail
build="$1"
log="$2"
[ -f "$log" ] || exit 0
# The results file of each process, as the program's CTest script registers it.
groups=$(find "$build" -name 'test_journeys_checked_groups.cmake' -print -quit 2>/dev/null)

# results_of <process>: the results file CTest gave the process (empty when unknown).
results_of() {
  [ -n "$groups" ] || return 0
  grep -F "add_test([==[$1]==]" "$groups" | sed -nE 's/.*--gtest_output=xml:([^]]*)\]==\].*/\1/p' | head -1
}

# The tests of a results file, each with the count of its failures.
tests_of() {
  awk '
    /<testcase / {
      match($0, /name="[^"]*"/); n = substr($0, RSTART + 6, RLENGTH - 7)
      match($0, /classname="[^"]*"/); c = substr($0, RSTART + 11, RLENGTH - 12)
      current = c "." n; fails[current] = 0; order[++count] = current
    }
    /<failure / { if (current != "") fails[current]++ }
    END { for (i = 1; i <= count; i++) printf "%s\t%d\n", order[i], fails[order[i]] }' "$1"
}

# Each process of the program that ctest ran, with its verdict: its line
# ("3/4 Test #9: test_journeys_checked:Suite.Test .....***Exception: SegFault  9.1 sec"),
# a failure in ctest's closing list winning.
declare -A verdicts=()
while IFS=$'\t' read -r process how; do
  verdicts[$process]=$how
done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: (test_journeys_checked:[^ ]+) \.*(.*[^ ]) +[0-9.]+ sec *$/\1\t\2/p' "$log"
         sed -nE 's/^[[:space:]]+[0-9]+ - (test_journeys_checked:[^ ]+) \((.*)\)[[:space:]]*$/\1\t\2/p' "$log")
[ ${#verdicts[@]} -gt 0 ] || exit 0

entries=()
for process in "${!verdicts[@]}"; do
  how=${verdicts[$process]//\*/ }
  how=$(echo $how)
  passed=0
  [ "$how" = Passed ] && passed=1
  [ "$how" = Failed ] && how="exited non-zero"
  xml=$(results_of "$process")
  if [ -n "$xml" ] && [ -f "$xml" ]; then
    while IFS=$'\t' read -r name fails; do
      [ -n "$name" ] || continue
      if [ "$fails" != 0 ] || [ "$passed" = 0 ]; then entries+=("$name FAILED"); else entries+=("$name passed"); fi
    done < <(tests_of "$xml")
    continue
  fi
  # No results: the journeys its progress names, or the process's own name.
  names=()
  [ -n "$xml" ] && [ -f "$xml.progress" ] && mapfile -t names < <(sed -n 's/^planned //p' "$xml.progress")
  [ ${#names[@]} -gt 0 ] || names=("${process#test_journeys_checked:}")
  [ "$passed" = 1 ] && how="exited 0"
  for name in "${names[@]}"; do entries+=("$name FAILED ($how before its results)"); done
done
[ ${#entries[@]} -gt 0 ] || exit 0
mapfile -t entries < <(printf '%s\n' "${entries[@]}" | sort)
list=$(printf '%s\n' "${entries[@]}" | paste -sd '|' | sed 's/|/, /g')
if printf '%s\n' "${entries[@]}" | grep -q ' FAILED'; then
  echo "journeys under AddressSanitizer: $list"
else
  # Every one passed: none ended with a sanitizer report.
  echo "journeys under AddressSanitizer, no report: ${list// passed/}"
fi
