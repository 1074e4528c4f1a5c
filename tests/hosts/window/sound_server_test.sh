#!/usr/bin/env bash
# The window's sound through a real sound server: a PulseAudio server of the
# test's own (a private folder, one null sink) reached by SDL's PulseAudio
# driver, its sink's monitor recorded with parec. The demo's sound reaches the
# sink; muted, nothing does and no stream is open at the server (Ctrl+M opens
# one, and again closes it); the server going away mid-game leaves one line,
# and the game goes on silent and ends in order.
set -u
exe=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/pulse_server.sh"
skip_without Xvfb xdotool pulseaudio parec pactl python3
work=$(mktemp -d)
server=""
recorder=""
start_xvfb "kill \$recorder \$server 2>/dev/null; rm -rf '$work'"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The largest sample the sink's monitor took while the game ran $1 seconds with options $2...
loudest() {
  local seconds=$1
  shift
  start_recording "$work/sink.raw"
  "$exe" --window --demo --trace "$work/trace" "$@" 2>"$work/stderr" &
  local game=$!
  [ -n "$(find_window $game)" ] || fail "no window; the game $(no_window_report $game "$work/stderr")"
  sleep "$seconds"
  kill -INT "$game"
  wait "$game"
  echo "$?" >"$work/status"
  kill "$recorder"
  wait "$recorder" 2>/dev/null
  python3 -c 'import array,sys; a=array.array("f"); a.frombytes(open(sys.argv[1],"rb").read()[:(__import__("os").path.getsize(sys.argv[1])//4)*4]); print("%.3f" % max(abs(x) for x in a) if a else "-1")' "$work/sink.raw"
}

start_pulse
level=$(loudest 6)
[ "$(cat "$work/status")" = 130 ] || fail "playing: status $(cat "$work/status"): $(cat "$work/stderr")"
python3 -c "import sys; sys.exit(0 if float('$level') > 0.05 else 1)" || fail "the demo's sound did not reach the sink (loudest $level)"
[ -s "$work/stderr" ] && fail "playing said: $(cat "$work/stderr")"

level=$(loudest 4 --mute)
python3 -c "import sys; sys.exit(0 if float('$level') == 0 else 1)" || fail "muted, the sink still took sound (loudest $level)"

# Muted: no stream at the server, until the sound is turned on.
streams() { pactl list short sink-inputs | wc -l; }
"$exe" --window --demo --mute 2>"$work/stderr" &
game=$!
window=$(find_window $game)
[ -n "$window" ] || fail "no window; the game $(no_window_report $game "$work/stderr")"
sleep 1
[ "$(streams)" = 0 ] || fail "muted, a stream is open at the server"
xdotool key --window "$window" ctrl+m
for _ in $(seq 50); do [ "$(streams)" = 1 ] && break; sleep 0.1; done
[ "$(streams)" = 1 ] || fail "sound on, no stream opened at the server"
xdotool key --window "$window" ctrl+m
for _ in $(seq 50); do [ "$(streams)" = 0 ] && break; sleep 0.1; done
[ "$(streams)" = 0 ] || fail "muted again, the stream stays open at the server"
kill -INT "$game"
wait "$game"

# The server goes away mid-game.
"$exe" --window --demo --record "$work/game.keys" --trace "$work/trace" 2>"$work/stderr" &
game=$!
[ -n "$(find_window $game)" ] || fail "no window; the game $(no_window_report $game "$work/stderr")"
kill "$server"
wait "$server" 2>/dev/null
for _ in $(seq 100); do grep -q . "$work/stderr" && break; sleep 0.1; done
kill -0 "$game" 2>/dev/null || fail "the game ended with the server"
kill -INT "$game"
wait "$game"
status=$?
[ "$status" = 130 ] || fail "server gone: status $status: $(cat "$work/stderr")"
[ "$(cat "$work/stderr")" = "ramp-rider: audio device lost; playing on without sound" ] ||
  fail "server gone: expected one line saying the sound is lost, got: $(cat "$work/stderr")"
tail -n 1 "$work/trace" | grep -q ' end closed$' || fail "server gone: no end line in the trace"
[ -f "$work/game.keys" ] || fail "server gone: no recording"

[ "$failures" -eq 0 ] && echo "the sound reaches a real server, and its loss is said once"
[ "$failures" -eq 0 ]
