#!/usr/bin/env bash
# One line for the tests of one build folder, from the JUnit file that
# `ctest --output-junit` wrote; a skip's reason is the line after "Skipped"
# in that test's output:
#   normal build: 347 passed, 3 skipped (A: why; B: why), 0 failed
#   tools/ctest_summary.sh NAME JUNIT_FILE
set -euo pipefail
name=$1 junit=$2

if [[ ! -r $junit ]]; then
  echo "$name: ctest gave no result (no $junit)"
  exit 0
fi
# ctest writes one tag a line, attribute values and output escaped, so a
# line that starts with "<" is a tag and "<" never stands in the output.
# The names come through the environment, where awk -v would read
# backslashes as escapes.
name=$name junit=$junit LC_ALL=C awk -f "$(dirname "$0")/xml_text.awk" -f /dev/stdin "$junit" <<'AWK'
  /^[ \t]*<testsuite([ \t>]|$)/ { suite_tag = 1 }
  suite_tag && />[ \t]*$/ { suite_tag = 0; if (/\/>[ \t]*$/) complete = 1; next }
  /^[ \t]*<\/testsuite>/ { complete = 1; next }

  /^[ \t]*<testcase / {
    test = attribute($0, "name")
    status = attribute($0, "status")
    skip_reason = ""; after_skipped = 0; reason_read = 0
    next
  }
  /^[ \t]*<skipped / { message = attribute($0, "message"); next }
  # ctest counts a test that could not start (no program, a failed
  # fixture) as failed; only its own skips and disabled tests are skips.
  /^[ \t]*<\/testcase>/ {
    if (status == "run") passed++
    else if ((status == "notrun" && message ~ /^SKIP_/) || status == "disabled") {
      if (status == "disabled") skip_reason = "disabled"
      reasons = reasons (skipped++ ? "; " : "") test ": " (skip_reason != "" ? skip_reason : "no reason given")
    } else failed_names = failed_names (failed++ ? " " : "") test
    message = ""; in_output = 0
    next
  }
  /^[ \t]*<system-out>/ { in_output = 1; sub(/^[ \t]*<system-out>/, "") }
  in_output {
    ends = sub(/<\/system-out>.*/, "")
    if (after_skipped && !reason_read) {
      reason_read = 1
      if ($0 !~ /^\[  SKIPPED \]/) skip_reason = text($0)
      # An escaped line feed must not break the summary line in two.
      gsub(/\n/, " ", skip_reason)
    }
    if (/: Skipped$/) after_skipped = 1
    if (ends) in_output = 0
  }

  END {
    name = ENVIRON["name"]
    if (!complete) { print name ": ctest gave no result (" ENVIRON["junit"] " is incomplete)"; exit }
    if (passed + skipped + failed == 0) { print name ": ctest ran no test"; exit }
    line = name ": " (passed + 0) " passed, " (skipped + 0) " skipped"
    if (skipped) line = line " (" reasons ")"
    line = line ", " (failed + 0) " failed"
    if (failed) line = line " (" failed_names ")"
    print line
  }
AWK
