#!/usr/bin/env bash
# Peak memory of the simulator while it writes a wave file: 152 groups, and
# a message of 3000 words sent with C (two and a half hours of sound).
#   tools/sim_wav_memory.sh [SIMULATOR] [OTHER_SIMULATOR]
# SIMULATOR defaults to build/run/tikkerdoos-sim. With OTHER_SIMULATOR (an
# older build, say) both run the same scripts and their reports and wave
# files are compared byte for byte. Fails when a run takes 50 MB or more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
simulator=$(realpath "${1:-$root/build/run/tikkerdoos-sim}")
other=${2:+$(realpath "$2")}
limit_kb=$((50 * 1024))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A run folder like the build's, with one long message: 3000 words "ab".
fresh_run_folder() {
  rm -rf "$work/run"
  mkdir -p "$work/run"/{Inifiles,Morsetxt,Morseles,temp}
  cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$work/run/Lucon.ttf"
  printf 'ab%.0s ' $(seq 2999) >"$work/run/Morsetxt/lang.txt"
  printf 'ab' >>"$work/run/Morsetxt/lang.txt"
}

printf '%s\n' idle 'key F1' idle 'type 152' 'key Enter' idle 'key Space' idle screen \
  'key Esc' idle >"$work/groups.sim"
# The list shows ".", ".." and then the message. The sending takes longer
# than an idle waits, so a wait comes first.
printf '%s\n' idle 'key F5' idle 'key A' idle 'key Down' idle 'key Down' idle 'key Enter' idle \
  screen 'key C' 'wait 9000' idle screen 'key Esc' idle >"$work/message.sim"

failed=0
for script in groups message; do
  for sim in "$simulator" $other; do
    tag=$([[ $sim == "$simulator" ]] && echo this || echo other)
    fresh_run_folder
    /usr/bin/time -f %M -o "$work/$script.$tag.rss" \
      "$sim" --dir "$work/run" --wav "$work/$script.$tag.wav" "$work/$script.sim" \
      >"$work/$script.$tag.out"
    rss=$(tail -n1 "$work/$script.$tag.rss")
    size=$(stat -c %s "$work/$script.$tag.wav")
    printf '%-8s %-6s peak %7d kB   wave file %11d bytes\n' "$script" "$tag" "$rss" "$size"
    if [[ $tag == this ]] && ((rss >= limit_kb)); then failed=1; fi
  done
  if [[ -n $other ]]; then
    cmp "$work/$script.this.wav" "$work/$script.other.wav" && echo "$script: wave files the same"
    cmp "$work/$script.this.out" "$work/$script.other.out" && echo "$script: reports the same"
  fi
done
if ((failed)); then
  echo "a run took 50 MB or more" >&2
  exit 1
fi
