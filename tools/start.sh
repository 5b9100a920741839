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
# Said only when there is something to build: before a first build, or at
# the first line of a rebuild that compiles or links.
if [[ ! -x $build/run/tikkerdoos ]]; then
  echo "Building the trainer in $build (the first build takes a minute or two) ..."
  announce=
else
  announce="Rebuilding the trainer in $build ..."
fi
tell_when_building() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ -n $announce && $line =~ (Building|Linking) ]]; then
      echo "$announce"
      announce=
    fi
  done
}
: >"$log"
if ! { cmake -S "$root" -B "$build" "${configure[@]}" &&
       cmake --build "$build" -j "$(nproc)" --target tikkerdoos tk_run_folder; } 2>&1 | tell_when_building; then
  cat "$log" >&2
  echo "start: the build failed; what it said is above and in $log" >&2
  exit 1
fi
exec "$build/run/tikkerdoos"
