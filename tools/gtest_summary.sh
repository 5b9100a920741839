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
# line of its own; a skip's message is "FILE:LINE&#x0A;REASON", where the
# reason's first line is the one kept (the traces follow it).
awk -v name="$name" '
  function attribute(line, key,    at) {
    at = index(line, " " key "=\"")
    if (!at) return ""
    line = substr(line, at + length(key) + 3)
    return substr(line, 1, index(line, "\"") - 1)
  }
  function text(s) {
    sub(/^[^&]*&#x0A;/, "", s)
    sub(/&#x0A;.*/, "", s)
    gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&amp;/, "\\&", s)
    return s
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
  /<skipped / && reason == "" { reason = text(attribute($0, "message")) }
  /<\/testcase>/ { done() }
  END {
    line = name ": " n_passed + 0 " passed, " n_skipped + 0 " skipped"
    if (n_skipped) line = line " (" skips ")"
    line = line ", " n_failed + 0 " failed"
    if (n_failed) line = line " (" failures ")"
    print line
  }' "$report"
