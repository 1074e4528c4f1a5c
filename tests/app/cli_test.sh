#!/usr/bin/env bash
# The command line of the real executable: bad input, help, the manual page,
# the terminal's colours, and the demo's recording replayed headless with the
# same service calls. Arguments: the game, and the manual page's writer.
set -u
exe=$(realpath "$1")
manpage=${2:+$(realpath "$2")}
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

# Refused at once, each with what was wrong: values that are options, options
# given twice or where they do nothing, contradictions, bad numbers.
cd "$work" || exit 1
expect_status 2 "ramp-rider: --record needs a value (FILE); '--mute' looks like an option" --record --mute
[ -e "$work/--mute" ] && fail "--record --mute made a file named --mute"
expect_status 2 "ramp-rider: --keys and --demo cannot be used together" --headless --keys "$work/bad.keys" --demo
expect_status 2 "ramp-rider: --replay and --demo cannot be used together" --replay "$work/bad.keys" --demo
expect_status 2 "ramp-rider: --keys is for --headless" --keys "$work/bad.keys"
expect_status 2 "ramp-rider: --stop-at is for --headless" --terminal --stop-at 100
expect_status 2 "ramp-rider: --scale is for --window" --terminal --scale 2
expect_status 2 "ramp-rider: --fullscreen is for --window" --headless --demo --fullscreen
expect_status 2 "ramp-rider: --trace is given twice" --headless --demo --trace a --trace b
expect_status 2 "ramp-rider: --scale: '0' is not a whole number from 1 to 16" --scale 0
expect_status 2 "ramp-rider: --stop-at: '-1' is not a whole number" --headless --demo --stop-at -1
expect_status 2 "ramp-rider: --stop-at: '12abc' is not a whole number" --headless --demo --stop-at 12abc
for name in a b; do [ -e "$work/$name" ] && fail "a refused command line wrote '$name'"; done
cd - >/dev/null || exit 1

# Text for standard output that cannot be written is an error, not a success.
for what in help version print-config; do
  "$exe" --$what >/dev/full 2>"$work/err"; status=$?
  [ "$status" -eq 2 ] && grep -qF "ramp-rider: cannot write the " "$work/err" \
    && grep -qF "No space left on device" "$work/err" || fail "--$what into a full disk exited $status: $(cat "$work/err")"
done
# A path that leads to a pipe is written in place, as "-" is.
"$exe" --headless --demo --stop-at 100 --trace /dev/stdout | tail -n 1 | grep -qx "100 end stopped" \
  || fail "--trace /dev/stdout into a pipe did not write the trace"

# The usage line is written once in the help, the same as after an error.
"$exe" --help >"$work/help"
"$exe" --bogus 2>"$work/err"
usage=$(tail -n 1 "$work/err")
[ "$(grep -cxF -- "$usage" "$work/help")" -eq 1 ] || fail "the help does not give the usage line once: $usage"

# No display: an empty DISPLAY is named as empty.
env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= "$exe" --window --mute >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "--window without a display did not end with status 2"
grep -qF "DISPLAY and WAYLAND_DISPLAY are empty" "$work/err" || fail "an empty DISPLAY was not named: $(cat "$work/err")"
grep -q "audio device" "$work/err" && fail "--mute spoke of the audio device: $(cat "$work/err")"

# The terminal: refused where the cursor cannot move, else drawn in the
# colours TERM and COLORTERM promise (three breaks leave at once).
if command -v script >/dev/null; then
  run_in_terminal() {  # output file, environment...
    local out=$1; shift
    timeout 30 script -qec "stty cols 170 rows 60; env $* '$exe' --terminal --mute" "$out" >/dev/null 2>&1
  }
  in_terminal() {  # the same, the game left with three breaks
    (sleep 1; for _ in 1 2 3; do printf '\003'; sleep 0.2; done; sleep 1) | run_in_terminal "$@"
  }
  for term in "TERM=dumb" "TERM=" "-u TERM" "TERM=unknown"; do
    run_in_terminal "$work/tty" "$term" COLORTERM=truecolor </dev/null
    grep -q "ramp-rider: TERM is .*: this terminal cannot move the cursor" "$work/tty" || fail "$term was not refused"
    grep -q 'COMMAND_EXIT_CODE="2"' "$work/tty" || fail "$term did not end with status 2"
  done
  in_terminal "$work/tty16" -u COLORTERM TERM=xterm
  in_terminal "$work/tty256" -u COLORTERM TERM=xterm-256color
  in_terminal "$work/tty24" TERM=xterm-256color COLORTERM=truecolor
  esc=$(printf '\033')
  grep -q "${esc}\[97m" "$work/tty16" || fail "TERM=xterm: no 16-colour escapes"
  grep -q "${esc}\[38;[25];" "$work/tty16" && fail "TERM=xterm: 256- or 24-bit escapes"
  grep -q "${esc}\[38;5;231m" "$work/tty256" || fail "TERM=xterm-256color: no 256-colour escapes"
  grep -q "${esc}\[38;2;" "$work/tty256" && fail "TERM=xterm-256color: 24-bit escapes"
  grep -q "${esc}\[38;2;255;255;255m" "$work/tty24" || fail "COLORTERM=truecolor: no 24-bit escapes"
fi

# The manual page, from the same table: groff reads it without a warning.
if [ -n "$manpage" ]; then
  "$manpage" >"$work/ramp-rider.6" || fail "the manual page writer failed"
  grep -q '^\.SH OPTIONS' "$work/ramp-rider.6" || fail "the manual page has no OPTIONS"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$work/ramp-rider.6" 2>&1)
    [ -z "$warnings" ] || fail "groff: $warnings"
  fi
fi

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

# The settings file: found in XDG_CONFIG_HOME, shown by --print-config with
# the command line over it, a bad one refused with its line and key.
mkdir -p "$work/cfg" "$work/empty"
printf 'scale = 4\ncolours = "amber"\n[keys]\npause = ["space"]\n' >"$work/cfg/ramp-rider.toml"
XDG_CONFIG_HOME="$work/cfg" "$exe" --print-config --colours green >"$work/shown" 2>"$work/err" \
  || fail "--print-config with a settings file: $(cat "$work/err")"
grep -qx 'scale = 4' "$work/shown" || fail "--print-config did not show the file's scale"
grep -q '^colours = "green"' "$work/shown" || fail "--colours did not override the file"
grep -qx 'pause = \["space"\]' "$work/shown" || fail "--print-config did not show the file's keys"
"$exe" --print-config --config "$work/shown" >"$work/again" 2>"$work/err" || fail "what --print-config wrote does not read back"
cmp -s "$work/shown" "$work/again" || fail "--print-config's file read back to other settings"
XDG_CONFIG_HOME="$work/empty" HOME="$work/empty" "$exe" --print-config >"$work/defaults" || fail "no settings file is fine"
grep -q '^colours = "display"' "$work/defaults" || fail "the default colours are not the display's"
printf 'scale = 2\n\nwindow_size = 3\n' >"$work/bad.toml"
expect_status 2 "ramp-rider: $work/bad.toml:3: window_size: not a setting" --print-config --config "$work/bad.toml"
expect_status 2 "ramp-rider: $work/none.toml: cannot read the settings file: No such file or directory" --config "$work/none.toml" --print-config
# A settings file has a size limit: a device that never ends is refused at once.
expect_status 2 "ramp-rider: /dev/zero: larger than 64 KiB, too large for a settings file" --config /dev/zero --print-config
# The settings file is one of the run's inputs: no output lands on it.
cp "$work/shown" "$work/kept.toml"
expect_status 2 "ramp-rider: $work/kept.toml: --trace would overwrite the --config input" \
  --config "$work/kept.toml" --headless --demo --stop-at 10 --trace "$work/kept.toml"
cmp -s "$work/shown" "$work/kept.toml" || fail "an output overwrote the settings file"
printf 'colours = 1\n' >"$work/cfg/ramp-rider.toml"
XDG_CONFIG_HOME="$work/cfg" "$exe" --headless --keys "$work/demo.keys" --stop-at 10 >/dev/null 2>&1 \
  || fail "a headless run read the player's settings file"

# --share: one line, the page's address of the run; the page's place from
# --page-url or the settings; a malformed script refused with its line.
scenarios=$(dirname "$0")/../scenarios
"$exe" --share "$scenarios/win.keys" >"$work/link" 2>"$work/err" || fail "--share: $(cat "$work/err")"
[ "$(wc -l <"$work/link")" -eq 1 ] && grep -qE '^index\.html#run=[A-Za-z0-9_-]+$' "$work/link" \
  || fail "--share printed '$(cat "$work/link")'"
"$exe" --share "$scenarios/win.keys" --page-url https://example.org/rr/ >"$work/full" 2>"$work/err"
[ "$(cat "$work/full")" = "https://example.org/rr/$(cat "$work/link")" ] || fail "--page-url gave '$(cat "$work/full")'"
printf 'page_url = "https://example.org/play.html"\n' >"$work/share.toml"
"$exe" --share "$scenarios/win.keys" --config "$work/share.toml" >"$work/full" 2>"$work/err"
[ "$(cat "$work/full")" = "https://example.org/play.html#run=${link_code:=$(cut -d= -f2- "$work/link")}" ] \
  || fail "page_url gave '$(cat "$work/full")'"
expect_status 2 "ramp-rider: $work/bad.keys:2: unknown key 'nonsense'" --share "$work/bad.keys"
expect_status 2 "ramp-rider: --page-url is for --share" --page-url https://example.org/
expect_status 2 "ramp-rider: --page-url: the address has a '#' in it" --share "$scenarios/win.keys" --page-url 'x#y'

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
[ "$failures" -eq 0 ]
