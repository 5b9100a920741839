#!/usr/bin/env bash
# The line tools/gtest_summary.sh makes of a GoogleTest XML report: what
# passed, each skip's first reason, what failed; and of a missing report.
#   tests/tools/gtest_summary_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0
check() {  # what, got, wanted
  [[ $2 == "$3" ]] || { echo "FAILED: $1: got: $2"; failures=$((failures + 1)); }
}

# GoogleTest's own layout, with the attributes that do not count left out.
cat >"$work/report.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="1" name="AllTests">
  <testsuite name="Files" tests="3" failures="1" skipped="1">
    <testcase name="Open" status="run" result="completed" classname="Files" />
    <testcase name="ReadOnly" status="run" result="skipped" classname="Files">
      <skipped message="/src/u.h:2&#x0A;cannot give &quot;it&quot; &amp; all&#x0A;Google Test trace:&#x0A;f.cpp:9: row">
<![CDATA[/src/u.h:2
cannot give "it" & all
Google Test trace:
f.cpp:9: row]]></skipped>
      <skipped message="/src/user.h:30&#x0A;root cannot become user 65534"><![CDATA[/src/user.h:30
root cannot become user 65534]]></skipped>
    </testcase>
    <testcase name="Write" status="run" result="completed" classname="Files">
      <failure message="/src/files_test.cpp:14&#x0A;Expected equality" type=""><![CDATA[/src/files_test.cpp:14
Expected equality]]></failure>
    </testcase>
  </testsuite>
  <testsuite name="Gl" tests="2" failures="0" skipped="1">
    <testcase name="Fault" status="run" result="skipped" classname="Gl">
      <skipped message=""><![CDATA[]]></skipped>
    </testcase>
    <testcase name="Draw" status="run" result="completed" classname="Gl" />
  </testsuite>
</testsuites>
XML
check "a report" "$(bash "$src/tools/gtest_summary.sh" "$work/report.xml" "normal build as nobody")" \
  "normal build as nobody: 2 passed, 2 skipped (Files.ReadOnly: cannot give \"it\" & all; \
Gl.Fault: no reason given), 1 failed (Files.Write)"
check "no report" "$(bash "$src/tools/gtest_summary.sh" "$work/none.xml" "sanitizer build as nobody")" \
  "sanitizer build as nobody: the tests gave no report (they ended before their end)"

((failures == 0)) && echo "all summary checks passed"
exit $((failures != 0))
