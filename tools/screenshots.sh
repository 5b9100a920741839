#!/usr/bin/env bash
# Makes the README's pictures: the main menu and a running group exercise,
# taken from the real program on a private Xvfb with silent sound.
#   tools/screenshots.sh [RUN_FOLDER] [OUT_FOLDER]
# Needs a build (tools/build.sh), xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=${1:-$root/build/run}
out=${2:-$root/docs}

if [[ -z "${TK_SCREENSHOT_DISPLAY:-}" ]]; then
  exec env TK_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$0" "$run" "$out"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$run"/. "$work"/
rm -f "$work/Inifiles/Fontnr.ini"  # the default size and place
printf '[general]\ndrivers = null\n' > "$work/silent.conf"
mkdir -p "$out"

ALSOFT_CONF="$work/silent.conf" "$work/tikkerdoos" 2>/dev/null &
program=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^Zoemklas by QX7KRN$' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "screenshots: the window did not appear" >&2
  kill "$program" 2>/dev/null || true
  exit 1
fi

# Keys typed while the program is busy are dropped by its next key wait, so
# each group of keys is followed by time enough for what it starts.
press() {
  local pause=$1
  shift
  xdotool key --window "$window" "$@"
  sleep "$pause"
}

sleep 1
import -window "$window" "$out/menu.png"

# 35 words per minute, then 36 groups of letters, about ten seconds in.
press 0.5 F6
press 4 3 5 Return  # the word PARIS is sent at the new speed
press 0.5 F1
press 0.5 Return
press 10 a
import -window "$window" "$out/exercise.png"

kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "screenshots: $out/menu.png $out/exercise.png"
