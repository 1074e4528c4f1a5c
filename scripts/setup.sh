#!/usr/bin/env bash
# Installs what one kind of work on RAMP-RIDER needs on Debian, asking apt only
# for the packages that are missing (with sudo when not root). This is the one
# package list; each make target names its groups.
# Usage: scripts/setup.sh [--list] GROUP...   (play, web, deb, test, windows, arm64, ci)
# --list prints the groups' packages, one a line, and installs nothing.
set -euo pipefail
declare -A groups=(
  # Building the game and playing it in a window or a terminal.
  [play]="g++ cmake make pkg-config libpng-dev libsdl2-dev libwayland-dev libtomlplusplus-dev libgif-dev"
  # The page and the node build.
  [web]="g++ cmake make pkg-config emscripten python3 libpng-dev libtomlplusplus-dev"
  # The Debian package and its checks.
  [deb]="dpkg-dev fakeroot lintian desktop-file-utils appstream man-db"
  # Everything the tests start for real.
  [test]="libgtest-dev libgmock-dev libbenchmark-dev ffmpeg xvfb xauth xdotool tmux python3 chromium
          retroarch-dev retroarch weston pulseaudio pulseaudio-utils"
  # The 64-bit ARM build (make arm64): the cross compiler, Debian's own :arm64
  # copies of the libraries the game links, and qemu to run what it builds.
  [arm64]="cmake make pkg-config g++-aarch64-linux-gnu qemu-user retroarch-dev
           libpng-dev:arm64 libsdl2-dev:arm64 libwayland-dev:arm64 libtomlplusplus-dev:arm64 libgif-dev:arm64"
  # The Windows zip, cross-built with MinGW-w64 from Debian's sources
  # (dpkg-dev unpacks them), and wine to test it.
  [windows]="cmake make mingw-w64 dpkg-dev libtomlplusplus-dev retroarch-dev wine wine64"
  # CI's sanitizer and fuzz builds.
  [ci]="clang libclang-rt-14-dev"
)
list_only=0
[ "${1:-}" = --list ] && { list_only=1; shift; }
[ $# -gt 0 ] || set -- play
packages=()
for g in "$@"; do
  g="${g#--}"
  [ -n "${groups[$g]+set}" ] || { echo "scripts/setup.sh: no group '$g' (${!groups[*]})" >&2; exit 2; }
  read -r -d '' -a list <<<"${groups[$g]}" || :  # every line of the group
  packages+=("${list[@]}")
done
# The page tests install their npm packages with npm (most machines have it with node).
for g in "$@"; do
  [ "${g#--}" = test ] && { [ $list_only = 1 ] || ! command -v npm >/dev/null; } && packages+=(nodejs npm)
done
if [ $list_only = 1 ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# The :arm64 libraries come from the same mirror once dpkg knows the architecture.
for g in "$@"; do
  if [ "${g#--}" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
