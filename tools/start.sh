#!/usr/bin/env bash
# Installs what is missing, builds the trainer and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
exec "$root/build/run/tikkerdoos"
