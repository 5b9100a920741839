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
cp "$src/tools/setup.sh" "$src/tools/start.sh" "$src/tools/ctest_summary.sh" "$tree/tools/"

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

## ctest_summary.sh: one line with what passed, each skip's reason, and
# what failed.
build=$work/summary
mkdir -p "$build/Testing/Temporary"
cat >"$build/Testing/Temporary/LastTest.log" <<'EOF'
3/5 Testing: gl_check
3/5 Test: gl_check
Output:
----------------------------------------------------------
[ RUN      ] Gl.Fault
/src/gl_test.cpp:10: Skipped
GL errors are looked at in debug builds only
[  SKIPPED ] Gl.Fault (0 ms)
<end of output>
4/5 Testing: gl
4/5 Test: gl
Output:
----------------------------------------------------------
<end of output>
5/5 Testing: plain_skip
Output:
----------------------------------------------------------
nothing said
<end of output>
EOF
cat >"$build/ctest.log" <<'EOF'
40% tests passed, 2 tests failed out of 5

The following tests did not run:
	  3 - gl_check (Skipped)
	  5 - plain_skip (Skipped)

The following tests FAILED:
	  1 - Files.Open (Failed)
	  2 - desktop_device (Timeout)
Errors while running CTest
EOF
out=$(bash "$tree/tools/ctest_summary.sh" "$build" "normal build" "$build/ctest.log")
want="normal build: 1 passed, 2 skipped (gl_check: GL errors are looked at in debug builds only; \
plain_skip: no reason given), 2 failed (Files.Open desktop_device)"
[[ $out == "$want" ]] || fail "summary: got: $out"
printf '100%% tests passed, 0 tests failed out of 7\n' >"$build/ctest.log"
out=$(bash "$tree/tools/ctest_summary.sh" "$build" "sanitizer build" "$build/ctest.log")
[[ $out == "sanitizer build: 7 passed, 0 skipped, 0 failed" ]] || fail "summary, all passed: got: $out"

((failures == 0)) && echo "all script checks passed"
exit $((failures != 0))
