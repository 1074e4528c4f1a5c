#!/usr/bin/env bash
# Builds the Debian package from this build folder into a fresh folder.
set -eu
config=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$config" -B "$out"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single package: ${debs[*]}"; exit 1; }
dpkg-deb --info "${debs[0]}"
dpkg-deb --contents "${debs[0]}"
