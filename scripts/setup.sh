#!/usr/bin/env bash
# Installs what building, playing and testing RAMP-RIDER needs on Debian,
# asking apt only for the packages that are missing (with sudo when not root).
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev libwayland-dev libtomlplusplus-dev
          libgif-dev ffmpeg xvfb xauth xdotool tmux python3 emscripten chromium
          dpkg-dev fakeroot lintian desktop-file-utils appstream man-db
          retroarch-dev retroarch
          weston pulseaudio pulseaudio-utils)
# The page tests install their npm packages with npm (most machines have it with node).
command -v npm >/dev/null || packages+=(npm)
[ "${1:-}" = "--ci" ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
