#!/usr/bin/env bash
# Losing the display ends the run as a hang-up does: the recording and the
# trace's end line kept, one line saying the display was lost, status 129.
# The display goes away by another client killing the window, and by the X
# server dying.
set -u
exe=$1
. "$(dirname "$0")/xvfb.sh"
skip_without Xvfb xdotool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for how in windowkill server; do
  # A server of its own each time: the second case kills it.
  (
    start_xvfb
    "$exe" --window --mute --record "$work/$how.keys" --trace "$work/$how.trace" 2>"$work/$how.err" &
    game=$!
    [ -n "$(find_window $game)" ] || { echo "no window; the game $(no_window_report $game "$work/$how.err")"; exit 1; }
    if [ "$how" = windowkill ]; then
      xdotool search --name '^RAMP-RIDER$' windowkill
    else
      kill "$xvfb_pid"
    fi
    wait "$game"
    echo "$?" >"$work/$how.status"
  ) || fail "$how: $(cat "$work/$how.err" 2>/dev/null)"
  status=$(cat "$work/$how.status" 2>/dev/null)
  [ "$status" = 129 ] || fail "$how: status ${status:-none}, expected 129: $(cat "$work/$how.err")"
  [ -f "$work/$how.keys" ] || fail "$how lost the recording"
  tail -n 1 "$work/$how.trace" 2>/dev/null | grep -q ' end closed$' || fail "$how: no end line in the trace"
  [ "$(grep -c . "$work/$how.err")" = 1 ] && grep -q '^ramp-rider: the display :[0-9]* was lost; the run ends as on a hang-up$' "$work/$how.err" ||
    fail "$how: expected one line saying the display was lost, got: $(cat "$work/$how.err")"
done
[ "$failures" -eq 0 ] && echo "losing the display ends the run as a hang-up"
[ "$failures" -eq 0 ]
