#!/bin/sh
# The terminal host played for real in a detached tmux pane.
# usage: terminal_host_test.sh RAMP_RIDER CASE
set -u
exe=$1
case_name=$2
export LANG=C.UTF-8
unset LC_ALL
work=$(mktemp -d)
sock="rr-terminal-test-$$"
tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -n "${pane_started:-}" ]; then
    echo "--- pane:" >&2
    tm capture-pane -p -t rr 2>/dev/null | grep -v '^ *$' | cut -c1-160 | head -20 >&2
    echo "--- colours in the pane:" >&2
    tm capture-pane -p -e -t rr 2>/dev/null | grep -o '\[[0-9;]*m' | sort | uniq -c | sort -rn | head -8 >&2
  fi
  for f in err status stty; do [ -f "$work/$f" ] && { echo "--- $f:" >&2; cat "$work/$f" >&2; }; done
  exit 1
}

# Waits (up to 30 s) until the shell condition holds.
wait_for() {
  what=$1
  shift
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -gt 150 ] && fail "timed out waiting for $what"
    sleep 0.2
  done
}

# Starts the game (with one more option, if given) in a pane of COLUMNS x ROWS
# from an interactive shell, so Ctrl+Z stops it as a job. The game runs in a
# subshell that afterwards records the status and the terminal mode the game
# left behind, before the interactive shell could mend anything.
start() {
  tm new-session -d -s rr -x "$1" -y "$2" "bash --norc --noprofile -i"
  tm set -g window-size manual
  pane_started=1
  pane_tty=$(tm display -p -t rr '#{pane_tty}')
  tm send-keys -t rr "clear; ulimit -c 0; ( COLORTERM=truecolor $exe --terminal --mute ${3:-} ${trace- --trace $work/trace} 2>$work/err; echo \$? >$work/status.tmp; stty -a >$work/stty; mv $work/status.tmp $work/status )" Enter
  wait_for "the game to start" game_running
}

game_pid() { pgrep -x -s "$(tm display -p -t rr '#{pane_pid}')" ramp-rider; }
game_running() { [ -n "$(game_pid)" ] || ended; }
pane() { tm capture-pane -p -t rr; }
pane_has() { pane | grep -q "$1"; }
pane_colours() { tm capture-pane -p -e -t rr; }
half_blocks() { pane_has '▀'; }
# Any braille pattern but the blank one (U+2801..U+28FF, bytes E2 A0..A3 xx).
braille() { pane | LC_ALL=C grep -q "$(printf '\342\240[\201-\277]\|\342[\241-\243]')"; }
flag() { tm display -p -t rr "#{$1}"; }
ended() { [ -f "$work/status" ]; }
stty_live() { stty -a <"$pane_tty"; }
raw_now() { stty_live | grep -q -- '-icanon'; }
process_state() { ps -o stat= -p "$1" | cut -c1; }

# The terminal as it was before the game: cooked mode with echo, the main
# screen, a visible cursor.
expect_restored() {
  grep -q ' icanon' "$work/stty" || fail "icanon not restored"
  grep -q ' echo ' "$work/stty" || fail "echo not restored"
  [ "$(flag alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(flag cursor_flag)" = 1 ] || fail "cursor still hidden"
}
expect_status() { [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), expected $1"; }
cyan_cells() { pane_colours | grep -o '8;2;85;255;255' | wc -l; }
# A key for each of the two title screens (drawn in half blocks, or as the
# condition given says).
past_the_titles() {
  wait_for "the title" "${1:-half_blocks}"
  tm send-keys -t rr Space
  sleep 0.5
  tm send-keys -t rr Space
}
# Conditions for wait_for are functions, so each try looks afresh.
course_shown() { [ "$(cyan_cells)" -gt 0 ]; }
# The amber monitor's brightest shade (colour 3 of 255, 176, 0 at full).
pane_has_amber() { pane_colours | grep -q '8;2;255;176;0'; }
stopped() { [ "$(process_state "$pid")" = T ]; }

case $case_name in
not_a_terminal)
  "$exe" --terminal >"$work/out" 2>"$work/err" </dev/null
  echo $? >"$work/status"
  expect_status 2
  grep -q 'needs a terminal on standard input and standard output' "$work/err" || fail "no message"
  [ -s "$work/out" ] && fail "wrote to standard output"
  ;;

too_small)
  start 79 30
  wait_for "the game to end" ended
  expect_status 2
  grep -q '^ramp-rider: the terminal is 79 x 30 characters; the game needs at least 80 x 24' "$work/err" || fail "no message about the size"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "more than one line about the size"
  [ -f "$work/trace" ] && fail "started a trace anyway"
  expect_restored
  ;;

title_keys_sigterm)
  start 330 110
  wait_for "the title in half blocks" half_blocks
  wait_for "the title's text" pane_has '▀▀'
  [ "$(flag alternate_on)" = 1 ] || fail "not on the alternate screen"
  raw_now || fail "not in raw mode"
  [ "$(cyan_cells)" = 0 ] || fail "cyan on the title screen"
  # A lone ESC (the Esc key once the wait for more has run out), then an arrow key's sequence.
  tm send-keys -t rr Escape
  sleep 0.5
  tm send-keys -t rr Right
  wait_for "the course's cyan roads" course_shown
  pid=$(game_pid)
  kill -TERM "$pid"
  wait_for "the game to end" ended
  expect_status 143
  expect_restored
  grep -q 'poll 27$' "$work/trace" || fail "Esc did not reach the game"
  grep -q 'poll 0,77$' "$work/trace" || fail "the right arrow did not reach the game"
  grep -q 'line 1 31 319 31 1$' "$work/trace" || fail "the course was not drawn"
  grep -q 'end closed$' "$work/trace" || fail "no end line in the trace"
  ;;

signals)
  # Each signal that ends a run ends it the same way: the terminal restored,
  # the recording and the trace's end line kept, status 128 + the signal. A
  # crash restores the terminal and dies of its signal.
  for entry in HUP:129 INT:130 QUIT:131 USR1:138 TERM:143 SEGV:139 ABRT:134; do
    signal=${entry%:*}
    sock="rr-terminal-test-$$-$signal"  # a fresh server: the last one may still be going away
    rm -f "$work/game.keys"
    start 170 60 "--record $work/game.keys"
    wait_for "the title before SIG$signal" braille
    kill -"$signal" "$(game_pid)"
    wait_for "the end after SIG$signal" ended
    expect_status "${entry#*:}"
    expect_restored
    case $signal in
    SEGV|ABRT) ;;
    *)
      [ -f "$work/game.keys" ] || fail "SIG$signal lost the recording"
      tail -n 1 "$work/trace" | grep -q 'end closed$' || fail "SIG$signal: no end line in the trace"
      ;;
    esac
    tm kill-server
    rm -f "$work/status" "$work/stty"
  done
  ;;

suspend_resize_break)
  start 170 60
  wait_for "the title in braille" braille
  half_blocks && fail "half blocks in a braille-sized terminal"
  grep -q 'drawing in braille' "$work/err" || fail "the braille fallback was not announced"
  pid=$(game_pid)
  tm send-keys -t rr C-z
  wait_for "the stop" stopped
  [ "$(flag alternate_on)" = 0 ] || fail "alternate screen kept while stopped"
  [ "$(flag cursor_flag)" = 1 ] || fail "cursor hidden while stopped"
  ended && fail "ended at Ctrl+Z"
  tm send-keys -t rr "fg" Enter
  wait_for "raw mode again" raw_now
  wait_for "the redraw" braille
  [ "$(flag alternate_on)" = 1 ] || fail "not back on the alternate screen"
  tm resize-window -t rr -x 330 -y 110
  wait_for "half blocks at the larger size" half_blocks
  tm resize-window -t rr -x 80 -y 23
  wait_for "the request to enlarge" pane_has '^Please make the terminal larger:$'
  pane_has '^at least 80 x 24 (now 80 x 23)\.$' || fail "the request to enlarge is not whole"
  tm resize-window -t rr -x 100 -y 30
  # Pooled at 100 x 30, the title's text is written in letters.
  wait_for "the title in letters at 100 x 30" pane_has 'RAMP-RIDER'
  pane_has 'Please make' && fail "the request to enlarge stayed at 100 x 30"
  tm resize-window -t rr -x 170 -y 60
  past_the_titles braille
  wait_for "the course" course_shown
  tm send-keys -t rr C-c
  wait_for "the final picture's hint" pane_has 'Press a key to leave'
  ended && fail "ended before the key"
  tm send-keys -t rr x
  wait_for "the game to end" ended
  expect_status 0
  expect_restored
  grep -q 'ramp-rider: \*Break\*' "$work/err" || fail "no break report on standard error"
  ;;

riding_80x24|riding_120x40|riding_160x50)
  # A replay takes the rider to the top road and breaks there: the final
  # picture stays until a key, with the roads, the ramp and the rider on it.
  size=${case_name#riding_}
  printf '0 space\n0 space\n0 6\n96 6\n192 6\n288 6\n2760 break\n' >"$work/ride.keys"
  start "${size%x*}" "${size#*x}" "--replay $work/ride.keys"
  wait_for "the held picture" pane_has 'Press a key to leave'
  grep -q 'drawing in braille' "$work/err" || fail "the characters were not announced: $(cat "$work/err")"
  pane_colours >"$work/pane"
  python3 "$(dirname "$0")/pane_check.py" "$work/pane" || fail "the riding picture lacks something"
  # Pooled, the break's report is written in letters; every pixel shown, in dots.
  if [ "$size" = 160x50 ]; then
    pane_has 'Break' && fail "letters where every pixel shows"
  else
    pane_has '\*Break\*' || fail "the report not written in letters"
  fi
  [ -n "${RR_PANE_DIR:-}" ] && { pane >"$RR_PANE_DIR/$size.txt"; cp "$work/pane" "$RR_PANE_DIR/$size.ans"; }
  tm send-keys -t rr x
  wait_for "the game to end" ended
  expect_status 0
  expect_restored
  ;;

replay_seek)
  # The arrows jump through a replay (no trace: it would hold two runs). The
  # replay's break lies three minutes in; seventeen jumps forward of 10 s land
  # under two seconds before it (or stop at it, if the replay has played that
  # long meanwhile), so the break's report shows at once instead of minutes
  # later. An eighteenth could arrive after the break and be the key that leaves.
  printf '0 space\n0 space\n0 6\n96 6\n100000 break\n' >"$work/seek.keys"
  trace=
  start 80 24 "--replay $work/seek.keys"
  wait_for "the title" braille
  for _ in $(seq 17); do tm send-keys -t rr Right; done
  wait_for "the break after the jumps" pane_has 'Press a key to leave'
  tm send-keys -t rr x
  wait_for "the game to end" ended
  expect_status 0
  grep -q 'ramp-rider: \*Break\*' "$work/err" || fail "no break report on standard error: $(cat "$work/err")"
  expect_restored
  ;;

replay_said)
  # What the controls say during a replay shows under the picture for a
  # while, as in the window and the page: the speed, then where a jump landed.
  printf '0 space\n0 space\n0 6\n100000 break\n' >"$work/said.keys"
  trace=
  start 80 24 "--replay $work/said.keys"
  wait_for "the title" braille
  tm send-keys -t rr +
  wait_for "the speed said" pane_has 'speed 2x'
  tm send-keys -t rr Right
  wait_for "the jump said" pane_has 'at 0:[0-9][0-9]'
  wait_for "the said line to go" sh -c "! tmux -u -L $sock capture-pane -p -t rr | grep -q 'at 0:'"
  tm send-keys -t rr C-c C-c C-c
  wait_for "the game to end" ended
  expect_status 0
  expect_restored
  ;;

demo_win)
  # The whole game played by the autopilot (about three and a half minutes):
  # after the win the terminal is restored and the status is 0.
  start 170 60 --demo
  wait_for "the demo's title" braille
  i=0
  until ended; do
    i=$((i + 1))
    [ $i -gt 600 ] && fail "the demo did not end within ten minutes"
    sleep 1
  done
  expect_status 0
  expect_restored
  ;;

pause_amber)
  # P pauses and resumes: the game's clock stands still meanwhile, so the
  # trace's measured times show the gap; on an amber monitor no cyan shows.
  start 330 110 "--colours amber"
  past_the_titles
  wait_for "the course's amber roads" pane_has_amber
  [ "$(cyan_cells)" = 0 ] || fail "the display's cyan on an amber monitor"
  sleep 1
  tm send-keys -t rr p
  wait_for "the pause shown" pane_has 'PAUSED - P goes on'
  sleep 2
  tm send-keys -t rr p
  wait_for "the pause gone" sh -c "! tmux -u -L '$sock' capture-pane -p -t rr | grep -q PAUSED"
  sleep 0.5
  kill -TERM "$(game_pid)"
  wait_for "the game to end" ended
  expect_status 143
  expect_restored
  # The longest step between two calls: the pause, 2 s and more (tone units of 2048 / 1193180 s).
  gap=$(awk 'NR > 1 { d = $1 - last; if (d > max) max = d } { last = $1 } END { printf "%d", max * 2048 / 1193180 * 1000 }' "$work/trace")
  [ "$gap" -ge 1900 ] || fail "the longest gap in the trace is $gap ms, not the pause"
  ;;

bindings)
  # The settings file's [keys] hold in the terminal too: "l" is the throttle
  # up, "x" the pause; the recording keeps the game's own key, "6".
  printf '[keys]\nthrottle_up = ["l"]\npause = ["x"]\n' >"$work/keys.toml"
  start 330 110 "--config $work/keys.toml --record $work/keys"
  past_the_titles
  wait_for "the course" course_shown
  sleep 0.5
  tm send-keys -t rr l
  sleep 0.5
  tm send-keys -t rr x
  # The hint names the key that goes on, which is no longer P.
  wait_for "the pause shown" pane_has 'PAUSED - X goes on'
  tm send-keys -t rr p
  sleep 0.5
  tm send-keys -t rr x
  wait_for "the pause gone" sh -c "! tmux -u -L '$sock' capture-pane -p -t rr | grep -q PAUSED"
  sleep 0.5
  kill -TERM "$(game_pid)"
  wait_for "the game to end" ended
  expect_status 143
  grep -q ' 6$' "$work/keys" || fail "no throttle up recorded: $(cat "$work/keys")"
  ! grep -q ' [lxp]$' "$work/keys" || fail "a bound key or a paused one reached the game: $(cat "$work/keys")"
  ;;

too_small_pauses)
  # Too small to show the picture, the game waits: its clock stands still
  # until the terminal is large enough again. The recording's times are the
  # game's, so two keys around 3 s of a too small terminal lie less apart.
  start 330 110 "--record $work/keys"
  past_the_titles
  wait_for "the course" course_shown
  tm send-keys -t rr 6
  sleep 0.3
  tm resize-window -t rr -x 40 -y 30
  wait_for "the request to enlarge" pane_has '^Please make the terminal larger:$'
  # Whole even 40 columns wide.
  pane_has '^at least 80 x 24 (now 40 x 30)\.$' || fail "the request to enlarge is cut"
  sleep 3
  tm resize-window -t rr -x 330 -y 110
  wait_for "the course again" course_shown
  tm send-keys -t rr 6
  sleep 0.5
  kill -TERM "$(game_pid)"
  wait_for "the game to end" ended
  expect_status 143
  times=$(grep ' 6$' "$work/keys" | cut -d' ' -f1)
  [ "$(echo "$times" | wc -l)" = 2 ] || fail "not two throttle keys recorded: $(cat "$work/keys")"
  apart=$(( $(echo "$times" | tail -n 1) - $(echo "$times" | head -n 1) ))
  # 3 s are 1748 tone units; the game ran only around the resizes.
  [ "$apart" -lt 1400 ] || fail "the game ran on while too small: the keys are $apart units apart"
  ;;

triple_break)
  start 170 60
  wait_for "the title" braille
  tm send-keys -t rr C-c C-c C-c
  wait_for "the game to end" ended
  expect_status 0
  expect_restored
  # Three presses spread over most of a second while riding: the first
  # breaks, the second leaves the held report, the third must not reach the shell.
  tm send-keys -t rr "clear" Enter
  rm -f "$work/status"
  tm send-keys -t rr "( COLORTERM=truecolor $exe --terminal --mute 2>$work/err; echo \$? >$work/status.tmp; mv $work/status.tmp $work/status )" Enter
  wait_for "the game to start again" game_running
  past_the_titles braille
  wait_for "the course" course_shown
  tm send-keys -t rr C-c
  sleep 0.3
  tm send-keys -t rr C-c
  sleep 0.3
  tm send-keys -t rr C-c
  wait_for "the game to end" ended
  expect_status 0
  sleep 0.5
  pane_has '\^C' && fail "a Ctrl+C reached the shell"
  ;;

*)
  fail "unknown case"
  ;;
esac
echo "ok ($case_name)"
