#!/usr/bin/env bash
# Installs the Debian packages the program needs, and with --tests also the
# test tools, only those still missing, so a second run is quick. As root
# it installs them itself, otherwise through sudo, which is asked for only
# when something is missing.
#   tools/setup.sh [--tests]
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libfreetype-dev freeglut3-dev libglew-dev libgl-dev libopenal-dev libx11-dev
  fonts-dejavu-core unifont
)
test_packages=(libgtest-dev googletest libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick locales)
tests=false
case "${1:-}" in
  --tests)
    packages+=("${test_packages[@]}")
    tests=true
    ;;
  "") ;;
  *)
    echo "usage: tools/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

# Each list is read whole before it is matched: under pipefail, a grep -q
# that leaves at the first match breaks the writer's pipe and fails the test.
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == *"install ok installed"* ]] || missing+=("$p")
done
# A locale with a decimal comma: the tests show that no number text follows
# the C library's locale.
need_locale=false
if $tests; then
  locales=$(locale -a 2>/dev/null || true)
  grep -qix 'nl_NL\.utf-\?8' <<<"$locales" || need_locale=true
fi
((${#missing[@]})) || $need_locale || exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    # Name only what is missing, and the command that makes it.
    if ((${#missing[@]})); then
      echo "setup: these Debian packages are missing: ${missing[*]}" >&2
      echo "setup: install them as root: apt-get install ${missing[*]}" >&2
    fi
    if $need_locale; then
      echo "setup: the locale nl_NL.UTF-8 is missing" >&2
      echo "setup: make it as root: localedef -i nl_NL -f UTF-8 nl_NL.UTF-8" >&2
    fi
    echo "setup: or install sudo, and this script does it" >&2
    exit 1
  fi
  as_root=(sudo)
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $need_locale; then
  echo "Making the locale nl_NL.UTF-8"
  "${as_root[@]}" localedef -i nl_NL -f UTF-8 nl_NL.UTF-8
fi
