#!/usr/bin/env bash
# The command line of the real executable: bad input, help, and the demo's
# recording replayed headless with the same service calls.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_status() {  # status, text on stderr, args...
  local status=$1 text=$2; shift 2
  "$exe" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited $got, expected $status"
  grep -qF -- "$text" "$work/err" "$work/out" || fail "$* did not say '$text': $(cat "$work/err")"
}

printf '0 space\n1 nonsense\n' >"$work/bad.keys"
expect_status 2 "unknown option '--bogus'" --bogus
expect_status 2 "usage: ramp-rider" --bogus
expect_status 2 "ramp-rider: $work/bad.keys:2: unknown key 'nonsense'" --headless --keys "$work/bad.keys" --trace "$work/never.trace"
[ -e "$work/never.trace" ] && fail "a failed start wrote the trace"
expect_status 2 "ramp-rider: $work/missing.keys: No such file or directory" --headless --keys "$work/missing.keys"
"$exe" --headless --keys - <&- 2>"$work/err"; status=$?
[ "$status" -eq 2 ] && grep -qF "ramp-rider: standard input is closed" "$work/err" \
  || fail "--keys - with standard input closed exited $status: $(cat "$work/err")"
expect_status 2 "--stop-at: 'soon' is not a whole number" --headless --keys "$work/bad.keys" --stop-at soon
expect_status 0 "--square-pixels" --help
expect_status 0 "ramp-rider 1." --version

"$exe" --headless --demo --record "$work/demo.keys" --trace "$work/demo.trace" --screenshot "$work/demo.png" \
  || fail "the demo did not end with status 0"
tail -n 1 "$work/demo.trace" | grep -q " end win$" || fail "the demo did not win: $(tail -n 1 "$work/demo.trace")"
[ -s "$work/demo.png" ] || fail "no screenshot"
"$exe" --headless --keys "$work/demo.keys" --trace "$work/replay.trace" || fail "the replay did not end with status 0"
cmp -s "$work/demo.trace" "$work/replay.trace" || fail "the replay made other service calls than the demo"
printf '0 space\n0 space\n' | "$exe" --headless --keys - --trace - --stop-at 100 | tail -n 1 | grep -q "^100 end stopped$" \
  || fail "standard input and output as files"
printf '0 space\n0 space # both titles\n50 stop\n' | "$exe" --headless --keys - --trace - --stop-at 100 | tail -n 1 \
  | grep -q "^50 end stopped$" || fail "a stop line before --stop-at did not end the run there"

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
[ "$failures" -eq 0 ]
