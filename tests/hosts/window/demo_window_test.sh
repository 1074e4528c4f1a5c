#!/usr/bin/env bash
# The demo runs in the window too: it passes both title screens by itself and
# opens the throttle; SIGTERM then ends it with its documented status, 143.
set -u
exe=$1
. "$(dirname "$0")/xvfb.sh"
skip_without Xvfb
work=$(mktemp -d)
start_xvfb "rm -rf '$work'"
"$exe" --window --demo --mute --trace "$work/demo.trace" 2>"$work/stderr" &
game=$!
sleep 7
kill -TERM "$game"
wait "$game"
status=$?
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -eq 143 ] || fail "status $status after SIGTERM: $(cat "$work/stderr")"
tail -n 1 "$work/demo.trace" | grep -q " end closed$" || fail "no end line: $(tail -n 1 "$work/demo.trace")"
[ "$(grep -c ' poll 32$' "$work/demo.trace")" -eq 2 ] || fail "the demo did not pass both title screens"
grep -q ' poll 54$' "$work/demo.trace" || fail "the demo did not open the throttle"
grep -q ' tone 4[2-9] 16$' "$work/demo.trace" || fail "the engine tone did not rise"
[ "$failures" -eq 0 ] && echo "the demo plays in the window"
[ "$failures" -eq 0 ]
