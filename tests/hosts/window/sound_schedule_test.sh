#!/usr/bin/env bash
# The window's sound at a real sound server's sink, compared tone by tone with
# the game's schedule (sound_check.py): a whole demo through SDL's PulseAudio
# driver, every tone whole, at its pitch and its place; then a demo paused for
# a while, silent meanwhile (sound_server_test.sh checks a muted game). With LOAD=1 every core is kept busy by
# busy loops meanwhile and the server's underruns are counted (a measurement,
# bench/audio_latency runs it so).
set -u
exe=$1
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/pulse_server.sh"
skip_without Xvfb xdotool pulseaudio parec python3
# How far a tone may start from the others' line (the recording aligned by
# its first tone, the line fitted through all starts): the feed lets the device
# run 2 ms off the clock before it takes the difference up in silence. Measured
# worst over whole demos: 3.6 ms idle, see the README; the bound leaves room
# for a loaded machine. How fast the line may slip from the game's clock is
# the checker's (250 ppm; measured 136-138 ppm, 2 ms every 15 s).
bound_ms=${BOUND_MS:-10}
work=$(mktemp -d)
server=""
recorder=""
busy=""
start_xvfb "kill \$recorder \$server \$busy 2>/dev/null; rm -rf '$work'"
start_pulse --log-level=debug
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ "${LOAD:-0}" = 1 ]; then
  for _ in $(seq "$(nproc)"); do sh -c 'while :; do :; done' & busy="$busy $!"; done
fi

# The exact schedule: the same demo on the virtual clock.
"$exe" --headless --demo --trace "$work/schedule" || fail "the headless demo failed"

keep() { [ -n "${KEEP:-}" ] && cp "$work"/* "$KEEP"/ 2>/dev/null; }
# Plays the demo in the window, recorded at the sink; $1 names the run, then
# what to do while it plays (a shell command), then the game's options.
play() {
  local name=$1 during=$2
  shift 2
  start_recording "$work/$name.raw"
  "$exe" --window --demo --trace "$work/$name.trace" "$@" 2>"$work/$name.err" &
  game=$!
  window=$(find_window $game)
  [ -n "$window" ] || fail "$name: no window; the game $(no_window_report $game "$work/$name.err")"
  eval "$during"
  wait "$game"
  echo "$?" >"$work/$name.status"
  # The sink has played out the last buffers.
  sleep 0.5
  kill "$recorder"
  wait "$recorder" 2>/dev/null
}
press() { xdotool key --window "$window" "$@"; }
# Until the game's trace shows its first tones.
until_riding() {
  for _ in $(seq 600); do grep -q ' tone 4' "$work/$1.trace" 2>/dev/null && return; sleep 0.1; done
}

play demo ""
[ "$(cat "$work/demo.status")" = 0 ] || fail "the demo: status $(cat "$work/demo.status"): $(cat "$work/demo.err")"
tail -n 1 "$work/demo.trace" | grep -q ' end win$' || fail "the demo did not end in its win"
python3 "$here/sound_check.py" "$work/schedule" "$work/demo.trace" "$work/demo.raw" --bound-ms "$bound_ms" ||
  fail "the whole demo's sound is not its schedule"

# Paused for 1.5 s, then closed.
play held "until_riding held; sleep 1; press p; sleep 1.5; press p; sleep 1.5; kill -INT \$game"
keep
python3 "$here/sound_check.py" "$work/schedule" "$work/held.trace" "$work/held.raw" --bound-ms "$bound_ms" \
  --pause-ms 1000 || fail "paused, the sound is not the schedule's with a silence"

# The server logs each underrun of a playing stream once, as it finds the
# stream's queue empty ("Implicit underrun"). Its "end of underrun" lines count
# none: one comes for every write until the sink plays again, and two as each
# stream starts.
underruns=$(grep -c 'plicit underrun of' "$work/server.log")
echo "server underruns: $underruns${LOAD:+ (every core busy)}"
[ "$failures" -eq 0 ] && echo "the sink played the schedule: every tone whole, at its pitch and its place"
[ "$failures" -eq 0 ]
