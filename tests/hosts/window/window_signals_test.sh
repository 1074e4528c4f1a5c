#!/usr/bin/env bash
# Each signal that ends a run ends the window the same way: the recording and
# the trace's end line kept, status 128 + the signal.
set -u
exe=$1
. "$(dirname "$0")/xvfb.sh"
skip_without Xvfb xdotool
work=$(mktemp -d)
start_xvfb "rm -rf '$work'"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for entry in HUP:129 INT:130 QUIT:131 USR1:138 TERM:143; do
  signal=${entry%:*}
  rm -f "$work/game.keys" "$work/trace"
  "$exe" --window --mute --record "$work/game.keys" --trace "$work/trace" 2>"$work/stderr" &
  game=$!
  [ -n "$(find_window $game)" ] || fail "SIG$signal: no window; the game $(no_window_report $game "$work/stderr")"
  sleep 0.5
  kill -"$signal" "$game"
  wait "$game"
  status=$?
  [ "$status" -eq "${entry#*:}" ] || fail "SIG$signal: status $status, expected ${entry#*:}: $(cat "$work/stderr")"
  [ -f "$work/game.keys" ] || fail "SIG$signal lost the recording"
  tail -n 1 "$work/trace" | grep -q ' end closed$' || fail "SIG$signal: no end line: $(tail -n 1 "$work/trace")"
done
[ "$failures" -eq 0 ] && echo "every signal ends the window the same way"
[ "$failures" -eq 0 ]
