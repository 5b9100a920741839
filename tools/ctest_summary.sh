#!/usr/bin/env bash
# One line for the tests of one build folder, from ctest's own closing lines
# and, for the reason of each skip, the line after "Skipped" in that test's
# output:
#   normal build: 347 passed, 3 skipped (A: why; B: why), 0 failed
#   tools/ctest_summary.sh BUILD_DIR NAME CTEST_OUTPUT
set -euo pipefail
dir=$1 name=$2 log=$3

total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
if [[ -z $total ]]; then
  echo "$name: ctest gave no result (see $log)"
  exit 0
fi
# The names in ctest's lists after its closing line: "  12 - Name (Failed)".
listed() {
  sed -n "/$1/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)\$/\1/p" "$log"
}
failed_names=$(listed 'The following tests FAILED:')
skipped_names=$(listed 'The following tests did not run:')
n_failed=$(grep -c . <<<"$failed_names" || true)
n_skipped=$(grep -c . <<<"$skipped_names" || true)

reasons=()
while IFS= read -r test; do
  [[ -n $test ]] || continue
  reason=$(awk -v t="$test" '
    index($0, "Testing: " t) && length($0) == index($0, "Testing: " t) + length("Testing: " t) - 1 { inside = 1; next }
    inside && /^<end of output>/ { exit }
    inside && after { print; exit }
    inside && /: Skipped$/ { after = 1 }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true)
  reasons+=("$test: ${reason:-no reason given}")
done <<<"$skipped_names"

line="$name: $((total - n_failed - n_skipped)) passed, $n_skipped skipped"
if ((n_skipped)); then
  joined=$(printf '%s; ' "${reasons[@]}")
  line+=" (${joined%; })"
fi
line+=", $n_failed failed"
if ((n_failed)); then
  line+=" ($(tr '\n' ' ' <<<"$failed_names" | sed 's/ $//'))"
fi
echo "$line"
