#!/usr/bin/env bash
# One line of counts for a ctest run whose tests ran in groups (one process each):
#   scripts/test-counts.sh <build folder> <ctest log>
# prints "T tests, P passed, F failed, S skipped (G processes, K failed)": the tests from
# the results each group's program wrote to <build folder>/test-results/, the processes
# from ctest's own line. A process that crashed or hung wrote no results: it shows only
# among the failed processes.
set -uo pipefail
results="$1/test-results"
line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$2" | tail -1)
if [ -z "$line" ]; then
  echo "no test results"
  exit 0
fi
read -r bad total < <(echo "$line" | sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/')
read -r tests failed skipped < <(
  if [ -d "$results" ]; then
    find "$results" -name '*.xml' -print0 | xargs -0 -r awk '
      /<testsuites / {
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^tests="/) { gsub(/[^0-9]/, "", $i); t += $i }
          if ($i ~ /^(failures|errors)="/) { gsub(/[^0-9]/, "", $i); f += $i }
        }
      }
      /<testcase .*result="skipped"/ { s++ }
      END { print t + 0, f + 0, s + 0 }'
  else
    echo 0 0 0
  fi)
echo "$tests tests, $((tests - failed - skipped)) passed, $failed failed, $skipped skipped ($total processes, $bad failed)"
