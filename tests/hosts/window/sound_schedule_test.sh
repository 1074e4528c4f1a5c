#!/usr/bin/env bash
# The window's sound at a real sound server's sink, compared tone by tone with
# the game's schedule (sound_check.py): a whole demo through SDL's PulseAudio
# driver, every tone whole, at its pitch and its place; then a demo paused for
# a while, silent meanwhile, and one muted for a while with Ctrl+M, each
# checked so. With DEMO_S=N (make test) one run instead: the demo muted and
# paused mid-ride, closed after N seconds (75: the first two rides, their ends
# and the silences after them). With LOAD=1 every core is kept busy by busy
# loops meanwhile and the server's underruns are counted (a measurement,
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
# Until the sink plays the ride's first tones (the title screens are silent;
# the trace is written only when the run ends).
until_riding() {
  for _ in $(seq 600); do
    python3 -c 'import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("f", data[:len(data) // 4 * 4])
sys.exit(0 if any(abs(x) > 1e-3 for x in samples) else 1)' "$work/$1.raw" && return
    sleep 0.1
  done
}

check() {
  python3 "$here/sound_check.py" "$work/schedule" "$work/$1.trace" "$work/$1.raw" --bound-ms "$bound_ms" "${@:2}"
}
# Ctrl+M, 1.5 s, Ctrl+M; P, 1.5 s, P.
muting="press ctrl+m; sleep 1.5; press ctrl+m"
pausing="press p; sleep 1.5; press p"

if [ -n "${DEMO_S:-}" ]; then
  play ride "until_riding ride; sleep 5; $muting; sleep 5; $pausing; sleep $((DEMO_S - 15)); kill -INT \$game"
  keep
  [ "$(cat "$work/ride.status")" = 130 ] || fail "the ride: status $(cat "$work/ride.status"): $(cat "$work/ride.err")"
  check ride --mute-ms 1000 --pause-ms 1000 || fail "muted, then paused, the sound is not the schedule's with two silences"
else
  play demo ""
  [ "$(cat "$work/demo.status")" = 0 ] || fail "the demo: status $(cat "$work/demo.status"): $(cat "$work/demo.err")"
  tail -n 1 "$work/demo.trace" | grep -q ' end win$' || fail "the demo did not end in its win"
  check demo || fail "the whole demo's sound is not its schedule"

  play held "until_riding held; sleep 5; $pausing; sleep 5; kill -INT \$game"
  check held --pause-ms 1000 || fail "paused, the sound is not the schedule's with a silence"

  play muted "until_riding muted; sleep 5; $muting; sleep 5; kill -INT \$game"
  keep
  check muted --mute-ms 1000 || fail "muted, the sound is not the schedule's with a silence"
fi

# The server logs each underrun of a playing stream once, as it finds the
# stream's queue empty ("Implicit underrun"). Its "end of underrun" lines count
# none: one comes for every write until the sink plays again, and two as each
# stream starts.
underruns=$(grep -c 'plicit underrun of' "$work/server.log")
echo "server underruns: $underruns${LOAD:+ (every core busy)}"
[ "$failures" -eq 0 ] && echo "the sink played the schedule: every tone whole, at its pitch and its place"
[ "$failures" -eq 0 ]
