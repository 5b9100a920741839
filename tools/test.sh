#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer; run as
# root, each build's headless tests also run as the user nobody. Ends with
# one line per build and run: what passed, what was skipped and why, what
# failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" --tests

jobs=$(nproc)
summaries=()
failed=false

# Runs ctest in build folder $1 (further arguments go to ctest) and adds
# that build's summary line.
run_tests() {
  local dir=$1 name=$2
  shift 2
  local junit=$dir/ctest-junit.xml status=0
  rm -f "$junit"  # an earlier run's report must not stand for this one
  (cd "$dir" && ctest --output-on-failure --output-junit "$junit" -j "$jobs" "$@") || status=$?
  summaries+=("$("$root/tools/ctest_summary.sh" "$name" "$junit")")
  ((status == 0)) || failed=true
}

# Run as root, the headless tests of build folder $1 run once more as the
# user nobody (within $3 seconds), so that a test that passes only as root
# fails here too. They run from a copy in a folder of nobody's, with the
# shipped data beside them: the clone may lie where nobody may not go
# (/root). Adds that run's summary line.
run_as_nobody() {
  local dir=$1 name=$2 seconds=$3
  ((EUID == 0)) || return 0
  # A user namespace that maps root alone (a rootless container) has no
  # other user to become.
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    summaries+=("$name: not run, root cannot become the user nobody here")
    return 0
  fi
  local work status=0
  work=$(mktemp -d)
  mkdir "$work/tests"
  cp "$dir/tests/tk_tests" "$dir/tests/tk_list_descriptors" "$work/tests/"
  cp -r "$root/data" "$work/data"
  chown 65534:65534 "$work"
  (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups timeout -k 10 "$seconds" \
    env HOME="$work" TMPDIR="$work" TK_SHIPPED_DATA="$work/data" \
    "$work/tests/tk_tests" --gtest_brief=1 --gtest_output="xml:$work/report.xml") 2>&1 |
    tee "$dir/tk_tests-as-nobody.log" || status=$?
  cp -f "$work/report.xml" "$dir/tk_tests-as-nobody.xml" 2>/dev/null || rm -f "$dir/tk_tests-as-nobody.xml"
  rm -rf "$work"
  summaries+=("$("$root/tools/gtest_summary.sh" "$dir/tk_tests-as-nobody.xml" "$name")")
  ((status == 0)) || failed=true
}

"$root/tools/build.sh" "$root/build"
run_tests "$root/build" "normal build" --timeout 600
run_as_nobody "$root/build" "normal build as nobody" 900

"$root/tools/build.sh" "$root/build-sanitize" -DTK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Leaks fail the run; only the window and GL libraries' own are suppressed.
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
run_tests "$root/build-sanitize" "sanitizer build" --timeout 900
run_as_nobody "$root/build-sanitize" "sanitizer build as nobody" 1800

echo
printf '%s\n' "${summaries[@]}"
! $failed
