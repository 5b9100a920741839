#!/usr/bin/env bash
# One line for a run of a GoogleTest binary, from its XML report
# (--gtest_output=xml:FILE), with the reason of each skip:
#   normal build as nobody: 340 passed, 2 skipped (A: why; B: why), 0 failed
#   tools/gtest_summary.sh REPORT NAME
set -euo pipefail
report=$1 name=$2

if [[ ! -s $report ]]; then
  echo "$name: the tests gave no report (they ended before their end)"
  exit 0
fi
# GoogleTest writes each <testcase> and each <failure> or <skipped> on a
# line of its own; a skip's message is "FILE:LINE", a line feed and the
# reason, whose first line is the one kept (the traces follow it). The name
# comes through the environment, where awk -v would read backslashes as
# escapes.
name=$name LC_ALL=C awk -f "$(dirname "$0")/xml_text.awk" -f /dev/stdin "$report" <<'AWK'
  # The reason a skip's message gives: its second line, else all of it.
  function reason_in(message,    lines) {
    return split(message, lines, "\n") >= 2 ? lines[2] : message
  }
  function done() {
    if (!test) return
    if (failed) failures = failures (n_failed++ ? " " : "") test
    else if (result == "skipped" || result == "suppressed")
      skips = skips (n_skipped++ ? "; " : "") test ": " (reason == "" ? "no reason given" : reason)
    else n_passed++
    test = ""
  }
  /<testcase / {
    test = attribute($0, "classname") "." attribute($0, "name")
    result = attribute($0, "result"); failed = 0; reason = ""
    if ($0 ~ /\/>[[:space:]]*$/) done()
    next
  }
  /<failure / { failed = 1 }
  /<skipped / && reason == "" { reason = reason_in(attribute($0, "message")) }
  /<\/testcase>/ { done() }
  END {
    line = ENVIRON["name"] ": " n_passed + 0 " passed, " n_skipped + 0 " skipped"
    if (n_skipped) line = line " (" skips ")"
    line = line ", " n_failed + 0 " failed"
    if (n_failed) line = line " (" failures ")"
    print line
  }
AWK
