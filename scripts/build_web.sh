#!/usr/bin/env bash
# Builds the page (build-web/site), the node build (build-web/node) with
# Debian's emscripten, and the site as one archive for game sites
# (build-web/ramp-rider-web.zip, index.html at its root).
# Usage: scripts/build_web.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
jobs="${JOBS:-$(nproc)}"
if ! command -v emcmake >/dev/null; then
  echo "ramp-rider: emscripten is not installed (bash scripts/setup.sh web installs it)" >&2
  exit 77
fi
# Debian's emscripten wants the system Python and the Debian node modules.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs
[ -f "$out/CMakeCache.txt" ] || emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DRR_WERROR=ON >/dev/null
cmake --build "$out" -j "$jobs"
site="$out/site"

# The icons for the manifest, drawn by the package's icon tool (a native
# program: it writes PNG with libpng).
tools="$out/native-tools"
# Configured as the players' build is (CMakePresets.json: play), so it compiles without a warning.
[ -f "$tools/CMakeCache.txt" ] || (cd "$root" && env -u EMSDK_PYTHON cmake --preset play -B "$tools" >/dev/null)
cmake --build "$tools" -j "$jobs" --target rr_make_icons >/dev/null
"$tools/packaging/rr_make_icons" "$out/icons" ramp-rider 192 512
for size in 192 512; do cp "$out/icons/${size}x${size}/apps/ramp-rider.png" "$site/icon-$size.png"; done

# The service worker, marked with this build's files: a new build's worker
# replaces the old one's kept files.
mark=$(cd "$site" && cat index.html ramp-rider.js ramp-rider.wasm manifest.webmanifest icon-192.png icon-512.png |
  sha256sum | cut -c1-16)
sed "s/@BUILD@/$mark/" "$root/hosts/web/service_worker.js" >"$site/service_worker.js.tmp"
mv "$site/service_worker.js.tmp" "$site/service_worker.js"

# One archive of the site, written whole or not at all.
(cd "$site" && python3 -m zipfile -c "$out/ramp-rider-web.zip.tmp" index.html ramp-rider.js ramp-rider.wasm \
  manifest.webmanifest service_worker.js icon-192.png icon-512.png)
mv "$out/ramp-rider-web.zip.tmp" "$out/ramp-rider-web.zip"
