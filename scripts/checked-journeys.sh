#!/usr/bin/env bash
# The journeys a sanitizer build ran, for the test command's summary:
#   scripts/checked-journeys.sh <build folder> <ctest log>
# prints "journeys under AddressSanitizer: <Suite.Test> passed, ..." from the results
# their processes wrote (test-results/test_journeys_checked/) and ctest's verdict on
# each process: a process that passed its journey but ended with a sanitizer report
# (a leak is reported when the process ends) failed. Nothing when none ran.
set -uo pipefail
results="$1/test-results/test_journeys_checked"
log="$2"
[ -d "$results" ] || exit 0
entries=()
for xml in "$results"/*.xml; do
  [ -f "$xml" ] || continue
  # <Suite>-<part>.xml: the process "test_journeys_checked:<Suite>", "...:<Suite>[<part>/<n>]"
  # or, for a process of one test, "...:<Suite>.<Test>".
  base=$(basename "$xml" .xml)
  suite=${base%-*}
  part=${base##*-}
  while IFS=$'\t' read -r name failed; do
    [ -n "$name" ] || continue
    # A process of one test is named by the test.
    verdict=$(grep -E "test_journeys_checked:(${suite}(\[${part}/[0-9]+\])?|${name//./\\.}) " "$log" | tail -1)
    if [ "$failed" != 0 ] || { [ -n "$verdict" ] && ! echo "$verdict" | grep -q ' Passed '; }; then
      entries+=("$name FAILED")
    else
      entries+=("$name passed")
    fi
  done < <(awk '
    /<testcase / {
      match($0, /name="[^"]*"/); n = substr($0, RSTART + 6, RLENGTH - 7)
      match($0, /classname="[^"]*"/); c = substr($0, RSTART + 11, RLENGTH - 12)
      current = c "." n; fails[current] = 0; order[++count] = current
    }
    /<failure / { if (current != "") fails[current]++ }
    END { for (i = 1; i <= count; i++) printf "%s\t%d\n", order[i], fails[order[i]] }' "$xml")
done
[ ${#entries[@]} -gt 0 ] || exit 0
list=$(IFS=,; echo "${entries[*]}" | sed 's/,/, /g')
if printf '%s\n' "${entries[@]}" | grep -q ' FAILED$'; then
  echo "journeys under AddressSanitizer: $list"
else
  # Every one passed: none ended with a sanitizer report.
  echo "journeys under AddressSanitizer, no report: ${list// passed/}"
fi
