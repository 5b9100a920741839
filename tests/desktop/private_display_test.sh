#!/usr/bin/env bash
# The window tests' X server ends with its test, and so does all that the
# test left running: whether the command ends by itself or the runner is
# killed by a signal it can catch. Killed outright (SIGKILL), the server and
# the command end by their parent-death signal, and the X clients that the
# command left with their server.
#   private_display_test.sh RUNNER
set -uo pipefail
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Run inside the display: notes the pids of the server (a child of the
# runner), of itself and of what it leaves behind, one a line: a sleep, and
# an X client that waits for ever.
note='pgrep -P "$PPID" -x Xvfb >"$0"; echo $$ >>"$0"; sleep 600 & echo $! >>"$0"
xdotool search --sync --name "no such window" >/dev/null 2>&1 & echo $! >>"$0"'

# A process is gone once no longer there or a zombie.
alive() {
  local _ state
  read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 1
  [[ -n $state && $state != Z ]]
}

# Polls up to a minute for a condition, a loaded machine being slow.
eventually() {
  local end=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

all_noted() { [[ $(wc -l 2>/dev/null <"$1") -eq 4 ]]; }
# none_alive PIDS_FILE [LINE_LEFT_OUT]
none_alive() {
  local pid line=0
  for pid in $(cat "$1"); do
    line=$((line + 1))
    [[ $line == "${2:-}" ]] && continue
    alive "$pid" && return 1
  done
  return 0
}

# expect_gone NAME PIDS_FILE [LINE_LEFT_OUT]
expect_gone() {
  if ! all_noted "$2"; then
    fail "$1: the command did not note its server, itself and what it left: $(tr '\n' ' ' <"$2" 2>/dev/null)"
  elif ! eventually none_alive "$2" "${3:-}"; then
    fail "$1: left running:$(for pid in $(cat "$2"); do alive "$pid" && ps -o pid=,args= -p "$pid"; done)"
  fi
}

# The command ends by itself: its status comes back, on a display that was there.
"$runner" -nolisten tcp -- sh -c "$note"'; xdotool getdisplaygeometry >/dev/null || exit 99; exit 7' \
  "$work/by_itself"
status=$?
[[ $status -eq 7 ]] || fail "a command that ends by itself: status $status (expected 7)"
expect_gone "a command that ends by itself" "$work/by_itself"

# The runner is killed while the command runs.
for signal in TERM KILL; do
  "$runner" -nolisten tcp -- sh -c "$note"'; exec sleep 600' "$work/$signal" &
  pid=$!
  if eventually all_noted "$work/$signal"; then
    kill -"$signal" "$pid"
  else
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [[ $status -eq $expected ]] || fail "the runner killed by SIG$signal: status $status (expected $expected)"
  if [[ $signal == TERM ]]; then
    expect_gone "the runner killed by SIG$signal" "$work/$signal"
  else
    # The sleep is left to whoever killed the runner: ctest's time-out kills
    # the whole process tree.
    expect_gone "the runner killed by SIG$signal" "$work/$signal" 3
    kill -KILL "$(sed -n 3p "$work/$signal")" 2>/dev/null
  fi
done

# A server that cannot start is a failure of its own, not the command's.
"$runner" -no-such-option -- true 2>/dev/null
status=$?
[[ $status -eq 125 ]] || fail "an Xvfb that cannot start: status $status (expected 125)"

((failures == 0)) && echo "every case passed"
((failures == 0))
