#!/usr/bin/env bash
# CPU share of one core that the real program takes while it waits and
# while it sends, and its wake-ups a second (voluntary context switches),
# per thread and in total, from /proc/PID/task/*/stat and status.
#   tools/idle_cpu.sh [PROGRAM] [SECONDS]
# PROGRAM defaults to build/run/tikkerdoos, SECONDS (per measurement) to 10.
# It runs under an Xvfb of its own with OpenAL's null driver, in a fresh run
# folder, and measures: the main menu; the first help page; the F5
# messages screen; F1's count prompt waiting for input; a 36-group exercise
# at 35 WPM (F6 35 Enter first); the pause of an F4 beacon. OpenAL Soft's
# mixer is started by the sound feeder, whose name "tk-sound" it takes
# over: of two such threads the later one is the mixer. Needs Xvfb and
# xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/run/tikkerdoos}")
seconds=${2:-10}
ticks=$(getconf CLK_TCK)
title="Zoemklas by QX7KRN"

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  local pid
  for pid in $program_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A run folder like the build's: the program, its font and the data folders.
mkdir -p "$work/run"/{Inifiles,Morsetxt,Morseles,temp}
cp "$program" "$work/run/tikkerdoos"
font=$(dirname "$program")/Lucon.ttf
[[ -f $font ]] || font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
cp "$font" "$work/run/Lucon.ttf"

# Xvfb picks a free display and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

ALSOFT_DRIVERS=null "$work/run/tikkerdoos" >"$work/program.log" 2>&1 &
program_pid=$!
# The whole list first, then its first line: a head that leaves early
# breaks xdotool's pipe, and pipefail ends the script without a word.
windows=$(timeout 20 xdotool search --sync --name "$title" || true)
window=${windows%%$'\n'*}
[[ -n $window ]] || { echo "no window \"$title\"" >&2; exit 1; }

keys() { xdotool key --window "$window" --delay 80 "$@" 2>/dev/null || true; }

# Per thread: its id, utime + stime in clock ticks, voluntary context
# switches (each one a sleep that a wake-up ended) and its name.
thread_times() {
  local task line tid name switches
  for task in /proc/"$program_pid"/task/*; do
    read -r line <"$task/stat" 2>/dev/null || continue
    switches=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null) || continue
    tid=${line%% *}
    name=${line#*(}
    name=${name%)*}
    # The fields after the name, from the state on: utime and stime are the
    # 12th and 13th of them.
    set -- ${line##*) }
    echo "$tid $((${12} + ${13})) ${switches:-0} ${name// /_}"
  done
}

# utime + stime of the whole process, threads that ended included.
process_time() {
  local line
  read -r line </proc/"$program_pid"/stat
  set -- ${line##*) }
  echo $((${12} + ${13}))
}

measure() {
  local label=$1 before after start end total_before total_after
  before=$(thread_times)
  total_before=$(process_time)
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(thread_times)
  total_after=$(process_time)
  end=$(date +%s.%N)
  echo "== $label ($seconds s; load $(cut -d' ' -f1-3 /proc/loadavg))"
  printf "  %-8s %-24s %8s %10s\n" thread name "cpu" "wake-ups/s"
  awk -v before="$before" -v start="$start" -v end="$end" -v hz="$ticks" -v main="$program_pid" \
      -v total="$((total_after - total_before))" '
    BEGIN {
      wall = end - start; n = split(before, lines, "\n")
      for (i = 1; i <= n; ++i) { split(lines[i], f, " "); was[f[1]] = f[2]; slept[f[1]] = f[3] }
    }
    {
      used = $2 - ($1 in was ? was[$1] : 0); woken = $3 - ($1 in slept ? slept[$1] : 0); name = $4
      if ($1 == main) name = name " (window)"
      wakeups += woken
      if (used == 0 && woken == 0) { ++idle; next }
      printf "  %-8s %-24s %6.2f %% %10.1f\n", $1, name, 100 * used / hz / wall, woken / wall
    }
    END {
      if (idle) printf "  %-33s %6.2f %% %10.1f\n", idle " threads more", 0, 0
      printf "  %-33s %6.2f %% %10.1f\n", "total", 100 * total / hz / wall, wakeups / wall
    }' <<<"$after"
}

sleep 3  # start-up: the window settles and the menu is drawn
measure "main menu"

keys i
sleep 2
measure "help: first page"
keys space space space space  # through the four pages back to the menu
sleep 2

keys F5
sleep 2
measure "F5: the messages screen"
keys Escape
sleep 2

keys F1
sleep 2
measure "F1: count prompt waiting"

keys Escape
sleep 2
keys F6
sleep 1
keys 3 5 Return
sleep 4  # the demonstration word at the new speed
keys F1
sleep 1
keys Return
sleep 1
keys space
sleep 2
measure "36 groups at 35 WPM"

keys Escape  # stops the groups; then any key at the totals
sleep 2
keys Return
sleep 2
keys F4
sleep 1
keys e Return
sleep 1
keys 6 0 Return  # a minute between transmissions
sleep 1
keys space
sleep 3  # the one letter is sent, the pause begins
measure "F4 beacon in its pause"
