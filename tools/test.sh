#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer. Ends
# with one line per build: what passed, what was skipped and why, what failed.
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

"$root/tools/build.sh" "$root/build"
run_tests "$root/build" "normal build" --timeout 600

"$root/tools/build.sh" "$root/build-sanitize" -DTK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Leaks fail the run; only the window and GL libraries' own are suppressed.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests "$root/build-sanitize" "sanitizer build" --timeout 900

echo
printf '%s\n' "${summaries[@]}"
! $failed
