#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb) and, however the command
# ends, ends the server and whatever the command left running:
#   private_display.sh [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]
# Ends with the command's status, 125 when Xvfb does not start. Xvfb picks a
# free display itself (-displayfd), so runs side by side never race for one,
# and nothing is written to disk: there is nothing to clean up but processes.
set -uo pipefail

server_args=()
while (($#)) && [[ $1 != -- ]]; do
  server_args+=("$1")
  shift
done
if (($# < 2)); then
  echo "usage: $0 [XVFB_ARGUMENT...] -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift

xvfb_pid=""
command_pid=""
end_all() {
  # The command leads a session of its own: one signal ends what it left.
  if [[ -n $command_pid ]]; then kill -KILL -- "-$command_pid" 2>/dev/null; fi
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap end_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes its display number to the pipe once it takes connections. The
# parent-death signal ends it, and the command, with this script even when
# the script is killed outright.
exec 3< <(exec setpriv --pdeathsig KILL Xvfb -displayfd 4 "${server_args[@]}" 4>&1 >/dev/null 2>&1)
xvfb_pid=$!
if ! read -r -t 120 display <&3 || [[ ! $display =~ ^[0-9]+$ ]]; then
  echo "$0: Xvfb ${server_args[*]} did not start" >&2
  exit 125
fi
exec 3<&-

DISPLAY=:$display setpriv --pdeathsig KILL setsid "$@" &
command_pid=$!
wait "$command_pid"
exit $?
