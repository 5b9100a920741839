#!/usr/bin/env bash
# What the set-up, start and test scripts tell the user, with the system's
# commands (dpkg-query, locale, id, sudo, cmake) replaced by stubs on PATH.
#   tests/tools/scripts_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
expect_in() {  # what, text, pattern
  grep -qF -- "$3" <<<"$2" || fail "$1: no \"$3\" in: $2"
}
expect_not_in() {
  ! grep -qF -- "$3" <<<"$2" || fail "$1: \"$3\" should not be in: $2"
}

# A PATH of stubs and the few real tools the scripts use.
stubs=$work/bin
mkdir -p "$stubs"
for tool in bash cat chmod dirname grep mkdir nproc sed tr awk rm; do
  real=$(command -v "$tool") && ln -s "$real" "$stubs/$tool"
done
stub() {  # name, body
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
# Every package is installed unless named in $MISSING_PACKAGES; the locale
# exists unless $MISSING_LOCALE is set; the user is not root.
stub dpkg-query 'for p in $MISSING_PACKAGES; do [[ ${@: -1} == "$p" ]] && exit 1; done; echo "install ok installed"'
# The list goes on long after the match, far past what a pipe holds, so a
# reader that leaves at the match surely breaks the writer's pipe.
stub locale '[[ -n ${MISSING_LOCALE:-} ]] || echo nl_NL.utf8; printf "xx_XX.utf8\n%.0s" {1..100000}; echo C.utf8'
stub id 'echo 1000'

# A copy of the scripts in a tree of their own, so start.sh builds there.
tree=$work/tree
mkdir -p "$tree/tools"
cp "$src/tools/setup.sh" "$src/tools/start.sh" "$src/tools/ctest_summary.sh" "$src/tools/xml_text.awk" "$tree/tools/"

## setup.sh without sudo names what is missing and how to make it.
run_setup() {
  env -i PATH="$stubs" MISSING_PACKAGES="${1:-}" MISSING_LOCALE="${2:-}" bash "$tree/tools/setup.sh" --tests 2>&1
}
out=$(run_setup "" yes)
[[ $? -ne 0 ]] || fail "setup, locale missing: should fail"
expect_in "setup, locale missing" "$out" "the locale nl_NL.UTF-8 is missing"
expect_in "setup, locale missing" "$out" "localedef -i nl_NL -f UTF-8 nl_NL.UTF-8"
expect_not_in "setup, locale missing" "$out" "packages are missing"
expect_not_in "setup, locale missing" "$out" "apt-get"

out=$(run_setup "xdotool cmake" "")
expect_in "setup, packages missing" "$out" "these Debian packages are missing: cmake xdotool"
expect_in "setup, packages missing" "$out" "apt-get install cmake xdotool"
expect_not_in "setup, packages missing" "$out" "locale"

out=$(run_setup "" "")
[[ $? -eq 0 && -z $out ]] || fail "setup, nothing missing: should say nothing and succeed: $out"

## start.sh says a build takes time only when something is built.
# The stub cmake "builds" with the lines in $BUILD_LINES and leaves a
# trainer that only says it started.
stub cmake 'build=""
for ((i = 1; i <= $#; i++)); do [[ ${!i} == --build ]] && { j=$((i + 1)); build=${!j}; }; done
[[ -n $build ]] || { echo "-- Configuring done"; exit 0; }
printf "%b" "$BUILD_LINES"
mkdir -p "$build/run"
printf "#!%s\necho trainer started\n" "$(command -v bash)" >"$build/run/tikkerdoos"
chmod +x "$build/run/tikkerdoos"
exit ${BUILD_STATUS:-0}'
run_start() {
  env -i PATH="$stubs" BUILD_LINES="$1" BUILD_STATUS="${2:-0}" bash "$tree/tools/start.sh" 2>&1
}
compiles='[ 50%] Building CXX object trainer/x.cpp.o\n[100%] Linking CXX executable run/tikkerdoos\n'
up_to_date='[100%] Built target tikkerdoos\n[100%] Built target tk_run_folder\n'

out=$(run_start "$compiles")
expect_in "start, first build" "$out" "the first build takes a minute or two"
expect_in "start, first build" "$out" "trainer started"
out=$(run_start "$up_to_date")
[[ $out == "trainer started" ]] || fail "start, nothing to build: should only start the trainer: $out"
out=$(run_start "$compiles")
expect_in "start, a rebuild" "$out" "Rebuilding the trainer"
expect_not_in "start, a rebuild" "$out" "first build"
[[ $(grep -c Rebuilding <<<"$out") -eq 1 ]] || fail "start, a rebuild: said more than once: $out"
out=$(run_start "$compiles" 2)
[[ $? -ne 0 ]] || fail "start, a failed build: should fail"
expect_in "start, a failed build" "$out" "the build failed"
expect_not_in "start, a failed build" "$out" "trainer started"

## ctest_summary.sh: one line from ctest's JUnit report with what passed,
# each skip's reason, and what failed. The reports have the shape that
# `ctest --output-junit` gives: one tag a line, output and names escaped.
junit=$work/junit
mkdir -p "$junit"
report() {  # file; the test cases come on stdin
  { printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)"\n\ttests="0"\n'
    printf '\tfailures="0"\n\tdisabled="0"\n\tskipped="0"\n\thostname=""\n\ttime="1"\n'
    printf '\ttimestamp="2025-01-01T00:00:00"\n\t>\n'
    cat
    printf '</testsuite>\n'; } >"$junit/$1"
}
testcase() {  # name, status, its skipped or failure tag (or ""), output
  printf '\t<testcase name="%s" classname="%s" time="0.1" status="%s">\n' "$1" "$1" "$2"
  [[ -z $3 ]] || printf '\t\t%s\n' "$3"
  printf '\t\t<system-out>%s</system-out>\n\t</testcase>\n' "$4"
}
gtest_skip=$'[ RUN      ] Gl.Fault\n/src/gl_test.cpp:10: Skipped\nGL errors are looked at in debug builds only\n'
gtest_skip+='[  SKIPPED ] Gl.Fault (0 ms)'  # the output's last line without its line end
{
  testcase Files.Open run "" $'[ RUN      ] Files.Open\n[       OK ] Files.Open (0 ms)\n'
  testcase gl_check notrun '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' "$gtest_skip"
  testcase plain_skip notrun '<skipped message="SKIP_RETURN_CODE=77"/>' $'nothing said\n'
  testcase bare_skip notrun '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' \
    $'/src/x.cpp:3: Skipped\n[  SKIPPED ] X.Bare (0 ms)\n'
  testcase old_test disabled "" Disabled
  testcase desktop_device fail '<failure message=""/>' $'waiting for the window\n'
  # ctest counts a test that could not start as failed, not as skipped.
  testcase no_program notrun '<skipped message="Unable to find executable"/>' \
    'Unable to find executable: /build/none'
  testcase needs_fixture notrun '<skipped message="Fixture dependency failed"/>' \
    'Failed test dependencies: make_fixture'
} | report mixed.xml
{
  testcase 'a&amp;b' notrun '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' \
    $'t.cpp:1: Skipped\n&lt;x&gt; &amp; &quot;y&quot; isn&apos;t &amp;lt; &#233;&#x263A;, two&#10;lines\n'
  testcase 'say &quot;hi&quot; &amp; go' fail '<failure message="Regex=[&quot;hi&quot; &amp;]"/>' $'t&lt;1&gt;\n'
} | report escapes.xml
for i in 1 2 3 4 5 6 7; do testcase "T$i" run "" $'fine\n'; done | report passed.xml
# No test found: ctest closes the suite's own tag.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)"\n\ttests="0"\n\ttime="0"/>\n' \
  >"$junit/none.xml"
# ctest ended before it wrote the end.
testcase T1 run "" fine | report cut.xml
sed -i '$d' "$junit/cut.xml"

while IFS='|' read -r file build want; do
  out=$(bash "$tree/tools/ctest_summary.sh" "$build" "$junit/$file")
  [[ $out == "$want" ]] || fail "summary of $file: got: $out"
done <<EOF
mixed.xml|normal build|normal build: 1 passed, 4 skipped (gl_check: GL errors are looked at in debug builds only; \
plain_skip: no reason given; bare_skip: no reason given; old_test: disabled), \
3 failed (desktop_device no_program needs_fixture)
escapes.xml|normal build|normal build: 0 passed, 1 skipped (a&b: <x> & "y" isn't &lt; é☺, two lines), \
1 failed (say "hi" & go)
passed.xml|sanitizer build|sanitizer build: 7 passed, 0 skipped, 0 failed
none.xml|normal build|normal build: ctest ran no test
cut.xml|normal build|normal build: ctest gave no result ($junit/cut.xml is incomplete)
absent.xml|normal build|normal build: ctest gave no result (no $junit/absent.xml)
EOF

((failures == 0)) && echo "all script checks passed"
exit $((failures != 0))
