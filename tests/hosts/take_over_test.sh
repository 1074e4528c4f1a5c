#!/usr/bin/env bash
# A replay taken over through a host's real input: the window under Xvfb
# (xdotool), the terminal in a tmux pane. The winning replay plays at 2x; at
# 20 s (40 s of the game, the first jump in the air) Enter takes it over; at
# 1x, after the ride-off, the player sets the throttle far higher for the
# second jump than the replay does: a jump the replay never makes.
# The recording then replays headless with the same service calls, and the
# trace holds the replay's keys up to there and the player's after.
# usage: take_over_test.sh RAMP_RIDER window|terminal SCENARIO_DIR
set -u
exe=$(realpath "$1")
host=$2
scenarios=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failures=0
fail() { echo "FAIL ($host): $*"; failures=$((failures + 1)); }
run=(--mute --replay "$scenarios/win.keys" --speed 2 --record "$work/game.keys" --trace "$work/live.trace")

case $host in
  window)
    . "$here/window/xvfb.sh"
    skip_without Xvfb xdotool
    start_xvfb "rm -rf '$work'"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    "$exe" --window "${run[@]}" 2>"$work/stderr" &
    game=$!
    window=$(find_window $game)
    [ -n "$window" ] || { echo "FAIL: no window; the game $(no_window_report $game "$work/stderr")"; kill $game; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    press() { xdotool key --window "$window" "$@"; }
    take_over() { press Return; }
    ;;
  terminal)
    command -v tmux >/dev/null || { echo "SKIP: no tmux"; exit 77; }
    export LANG=C.UTF-8
    sock="rr-take-over-$$"
    tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
    trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
    tm new-session -d -s rr -x 120 -y 40 "$exe --terminal ${run[*]} 2>$work/stderr; echo \$? >$work/status; sleep 30"
    press() { for k in "$@"; do tm send-keys -t rr "$k"; done; }
    take_over() { tm send-keys -t rr Enter; }
    ;;
esac

sleep 20
take_over
sleep 0.5
[ "$host" = terminal ] && tm capture-pane -p -t rr >"$work/pane"
sleep 11.5
# Twenty notches (fifteen wait, five more a moment later).
for _ in $(seq 15); do press 6; done
sleep 1.5
for _ in $(seq 5); do press 6; done
# The jump, far too long.
sleep 17
if [ "$host" = window ]; then
  xdotool key --window "$window" ctrl+c 2>/dev/null
  sleep 1
  press space 2>/dev/null
  wait $game
  status=$?
else
  tm send-keys -t rr C-c
  sleep 1
  tm send-keys -t rr Space
  for _ in $(seq 50); do [ -f "$work/status" ] && break; sleep 0.2; done
  status=$(cat "$work/status" 2>/dev/null || echo none)
fi

[ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$work/stderr")"
# The replay's keys up to the take-over (the title keys and the first
# throttle, before 40 s), then the player's.
sed -n 2,6p "$scenarios/win.keys" | cmp -s - <(sed -n 2,6p "$work/game.keys") \
  || fail "the recording does not begin with the replay's keys"
taken=$(awk 'NR > 6 && $1 > 23300 && $2 == "6" { n++ } END { print n + 0 }' "$work/game.keys")
[ "$taken" -ge 15 ] || fail "the player's throttle is not in the recording ($taken sixes after the take-over)"
"$exe" --headless --keys "$work/game.keys" --trace "$work/replay.trace" || fail "the headless replay failed"
cut -d' ' -f2- "$work/live.trace" >"$work/live.calls"
cut -d' ' -f2- "$work/replay.trace" >"$work/replay.calls"
cmp -s "$work/live.calls" "$work/replay.calls" || {
  fail "the replay made other calls"
  diff "$work/live.calls" "$work/replay.calls" | head -n 10
}
# And it is not the replay's game.
"$exe" --headless --keys "$scenarios/win.keys" --trace - | cut -d' ' -f2- | head -n "$(($(wc -l <"$work/live.calls") - 1))" \
  | cmp -s - <(head -n -1 "$work/live.calls") && fail "the game went on as the replay: the player's keys did nothing"
if [ "$host" = window ]; then
  grep -q "^ramp-rider: taken over: your keys play$" "$work/stderr" || fail "the window did not say it was taken over"
else
  grep -q "taken over: your keys play" "$work/pane" || fail "the pane did not say it was taken over"
fi
[ -n "${KEEP_TO:-}" ] && cp -r "$work" "$KEEP_TO"
[ "$failures" -eq 0 ] && echo "take over ($host): same $(wc -l <"$work/live.calls") calls as headless"
[ "$failures" -eq 0 ]
