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
# In the C locale %c gives one byte in every awk; the names come through
# the environment, where awk -v would read backslashes as escapes.
name=$name junit=$junit LC_ALL=C awk '
  # The characters that XML escapes stand for, numbered ones in UTF-8.
  function text(s,    out, ref) {
    out = ""
    while (match(s, /&(#[0-9]+|#x[0-9A-Fa-f]+|amp|lt|gt|quot|apos);/)) {
      out = out substr(s, 1, RSTART - 1)
      ref = substr(s, RSTART + 1, RLENGTH - 2)
      s = substr(s, RSTART + RLENGTH)
      if (ref == "amp") out = out "&"
      else if (ref == "lt") out = out "<"
      else if (ref == "gt") out = out ">"
      else if (ref == "quot") out = out "\""
      else if (ref == "apos") out = out "\047"
      else out = out utf8(ref ~ /^#x/ ? hex(substr(ref, 3)) : substr(ref, 2) + 0)
    }
    return out s
  }
  function hex(digits,    n, i) {
    n = 0
    for (i = 1; i <= length(digits); i++)
      n = n * 16 + index("0123456789abcdef", tolower(substr(digits, i, 1))) - 1
    return n
  }
  function utf8(n,    tail) {
    if (n < 128) return sprintf("%c", n)
    tail = sprintf("%c", 128 + n % 64)
    if (n < 2048) return sprintf("%c", 192 + int(n / 64)) tail
    tail = sprintf("%c", 128 + int(n / 64) % 64) tail
    if (n < 65536) return sprintf("%c", 224 + int(n / 4096)) tail
    return sprintf("%c%c", 240 + int(n / 262144), 128 + int(n / 4096) % 64) tail
  }
  function attribute(line, key) {
    if (!match(line, " " key "=\"[^\"]*\"")) return ""
    return text(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
  }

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
  }' "$junit"
