#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" --tests

jobs=$(nproc)
"$root/tools/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 600)

"$root/tools/build.sh" "$root/build-sanitize" -DTK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Leaks fail the run; only the window and GL libraries' own are suppressed.
(cd "$root/build-sanitize" && \
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 900)
