#!/usr/bin/env bash
# Runs one of the page's measuring scripts with a sound server of its own (a
# PulseAudio server in a private folder with one null sink), as a player's
# desktop has one. Without a server, Chromium's headless audio output falls
# back to a device thread that now and then spins at 4-20 % of a core, which
# swamps the page's own share of the sound.
# Usage: bench/web/with_sound_server.sh page_vs_floor.mjs [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tests/hosts/window/pulse_server.sh"
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_pulse
script=$1
shift
node "$here/$script" "$@"
