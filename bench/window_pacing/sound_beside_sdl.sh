#!/usr/bin/env bash
# The window's CPU with and without sound beside blank SDL2 windows, through a
# sound server of its own (a PulseAudio server in a private folder with one
# null sink), as a player's desktop has one.
# Usage: bench/window_pacing/sound_beside_sdl.sh build/bench/window_pacing/window_pacing [SECONDS [ROUNDS]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tests/hosts/window/pulse_server.sh"
bench=$(realpath "$1")
shift
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_pulse
"$bench" --sound "$@"
