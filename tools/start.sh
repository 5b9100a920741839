#!/usr/bin/env bash
# Installs what the program needs and is still missing, builds the trainer
# alone (tools/test.sh builds the tests) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
"$root/tools/setup.sh"

# A fresh build folder gets the program alone; one that tools/build.sh or
# tools/test.sh made keeps its tests.
configure=()
[[ -f $build/CMakeCache.txt ]] || configure=(-DTK_TESTS=OFF)
mkdir -p "$build"
log=$build/start.log
echo "Building the trainer in $build (the first build takes a minute or two) ..."
if ! { cmake -S "$root" -B "$build" "${configure[@]}" &&
       cmake --build "$build" -j "$(nproc)" --target tikkerdoos tk_run_folder; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "start: the build failed; what it said is above and in $log" >&2
  exit 1
fi
exec "$build/run/tikkerdoos"
