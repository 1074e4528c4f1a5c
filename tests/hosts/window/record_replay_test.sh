#!/usr/bin/env bash
# Plays the real window under Xvfb with real keystrokes (both title screens, a
# good jump, a crash, the break key), records the game, replays the recording
# headless and expects the same service calls in the same order and the same
# ending.
set -u
exe=$1
. "$(dirname "$0")/xvfb.sh"
skip_without Xvfb xdotool
work=$(mktemp -d)
start_xvfb "rm -rf '$work'"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$exe" --window --mute --record "$work/game.keys" --trace "$work/window.trace" 2>"$work/stderr" &
game=$!
window=$(find_window $game)
[ -n "$window" ] || { echo "FAIL: no window; the game $(no_window_report $game "$work/stderr")"; kill $game 2>/dev/null; exit 1; }
press() { xdotool key --window "$window" "$@"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

sleep 0.5; press space
sleep 0.5; press space
sleep 0.3
# Ten notches at once: one is taken each frame, so the take-off is at x = 61
# with speed 10, a good landing over the first bus.
for _ in $(seq 10); do press 6; done
sleep 22
# After the ride-off: twenty notches (fifteen wait, five more a moment later)
# carry the next jump too far beyond two buses.
for _ in $(seq 15); do press 6; done
sleep 1.5
for _ in $(seq 5); do press 6; done
sleep 9
press ctrl+c
sleep 1
press space 2>/dev/null  # leaves the break report (the window may be gone already)
wait $game
status=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -eq 0 ] || fail "the window ended with status $status: $(cat "$work/stderr")"
tail -n 1 "$work/window.trace" | grep -q " end break$" || fail "the window run did not end with the break: $(tail -n 1 "$work/window.trace")"
grep -q 'putXor 181 170 19x20' "$work/window.trace" || fail "no good landing at 181"
grep -q 'printLine "CRASH!!!!!!!!!!! "' "$work/window.trace" || fail "no crash"
"$exe" --headless --keys "$work/game.keys" --trace "$work/replay.trace" || fail "the headless replay failed"
cut -d' ' -f2- "$work/window.trace" >"$work/window.calls"
cut -d' ' -f2- "$work/replay.trace" >"$work/replay.calls"
cmp -s "$work/window.calls" "$work/replay.calls" || {
  fail "the replay made other calls"
  diff "$work/window.calls" "$work/replay.calls" | head -n 10
}
[ "$failures" -eq 0 ] && echo "record and replay: same $(wc -l <"$work/window.calls") calls, same ending"
[ "$failures" -eq 0 ]
