#!/usr/bin/env bash
# Builds the page (build-web/site) and the node build (build-web/node) with
# Debian's emscripten. Usage: scripts/build_web.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
if ! command -v emcmake >/dev/null; then
  echo "ramp-rider: emscripten is not installed (bash scripts/setup.sh installs it)" >&2
  exit 77
fi
# Debian's emscripten wants the system Python and the Debian node modules.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs
[ -f "$out/CMakeCache.txt" ] || emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DRR_WERROR=ON >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}"
