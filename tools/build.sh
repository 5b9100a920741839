#!/usr/bin/env bash
# Configures and builds one build folder, the tests and benchmarks included:
#   tools/build.sh [DIR] [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" -DTK_TESTS=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
