#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those still missing,
# so a second run is quick. Run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev googletest libbenchmark-dev
  libfreetype-dev freeglut3-dev libglew-dev libgl-dev libopenal-dev libx11-dev
  fonts-dejavu-core unifont
  xvfb xauth xdotool x11-utils imagemagick
  locales
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma: the tests show that no number text follows
# the C library's locale.
if ! locale -a 2>/dev/null | grep -qix 'nl_NL\.utf-\?8'; then
  echo "Making the locale nl_NL.UTF-8"
  "${sudo_cmd[@]}" localedef -i nl_NL -f UTF-8 nl_NL.UTF-8
fi
