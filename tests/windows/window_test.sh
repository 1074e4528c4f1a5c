#!/usr/bin/env bash
# The Windows build's window under wine on Xvfb: it shows the title screen
# pixel for pixel as the Linux build draws it, a game played there with real
# keystrokes is recorded and replays on Linux with the same calls, and the
# demo plays, and its screenshot key saves under %APPDATA%\ramp-rider. Ctrl+C
# from the console (SIGINT to wine) ends a run in order.
# Usage: window_test.sh ZIP LINUX_GAME WINE_PREFIX
set -u
zip=$1 linux=$2 prefix=$3
here=$(dirname "$0")
. "$here/../hosts/window/xvfb.sh"
skip_without Xvfb xdotool ffmpeg
. "$here/unzip.sh"
work="$unzipped/work"
mkdir -p "$work"
start_xvfb "rm -rf '$unzipped'; wineserver -k 2>/dev/null"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
grab() { ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$1"; }

# Keys reach a wine window under the pointer (there is no window manager).
wine "$game" --window --mute --square-pixels --scale 2 --record "$work/game.keys" --trace "$work/window.trace" \
  2>"$work/stderr" &
pid=$!
window=$(find_window $pid)
[ -n "$window" ] || { echo "FAIL: no window; the game $(no_window_report $pid "$work/stderr")"; exit 1; }
xdotool mousemove --window "$window" 320 200 click 1
sleep 2

# The title screen, 640 x 400 at two screen pixels a pixel, against the Linux
# build's own screenshot of it.
eval "$(xdotool getwindowgeometry --shell "$window")"
grab "$work/window.png"
"$linux" --headless --keys "$here/../scenarios/no_keys.keys" --screenshot "$work/title.png" || fail "no Linux screenshot"
ffmpeg -loglevel error -i "$work/title.png" -f rawvideo -pix_fmt rgb24 "$work/title.rgb"
ffmpeg -loglevel error -i "$work/window.png" -vf "crop=640:400:$X:$Y,scale=320:200:flags=neighbor" \
  -f rawvideo -pix_fmt rgb24 "$work/window.rgb"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 400 ] || fail "the window is ${WIDTH}x$HEIGHT, not 640x400"
cmp -s "$work/title.rgb" "$work/window.rgb" || fail "the window does not show the title screen as Linux draws it"

# Past both title screens, ten notches at once: the take-off at speed 10.
xdotool key space; sleep 0.5; xdotool key space; sleep 0.3
for _ in $(seq 10); do xdotool key 6; done
sleep 12
kill -INT $pid
wait $pid
status=$?
[ "$status" -eq 130 ] || fail "status $status after Ctrl+C (expected 130): $(grep -v ALSA "$work/stderr")"
tail -n 1 "$work/window.trace" | grep -q " end closed$" || fail "no end line: $(tail -n 1 "$work/window.trace")"
grep -q ' poll 54$' "$work/window.trace" || fail "the throttle did not open"
"$linux" --headless --keys "$work/game.keys" --trace "$work/replay.trace" || fail "the Linux replay failed"
# Every call but the end: the recording stops where Ctrl+C came, and its
# replay ends there as a script that runs out does.
tail -n 1 "$work/replay.trace" | grep -q " end stopped$" || fail "the replay's end: $(tail -n 1 "$work/replay.trace")"
cut -d' ' -f2- "$work/window.trace" | head -n -1 >"$work/window.calls"
cut -d' ' -f2- "$work/replay.trace" | head -n -1 >"$work/replay.calls"
cmp -s "$work/window.calls" "$work/replay.calls" || {
  fail "the Linux replay made other calls"
  diff "$work/window.calls" "$work/replay.calls" | head -n 10
}

# The demo passes both title screens by itself and opens the throttle.
shots=$(echo "$prefix"/drive_c/users/*/AppData/Roaming)/ramp-rider
rm -f "$shots"/ramp-rider-*.png
wine "$game" --window --demo --mute --trace "$work/demo.trace" 2>"$work/stderr" &
pid=$!
window=$(find_window $pid)
[ -n "$window" ] || fail "no demo window"
xdotool mousemove --window "$window" 320 200
sleep 6
xdotool key F12
sleep 1
[ -s "$shots/ramp-rider-001.png" ] || fail "F12 saved no screenshot in $shots: $(grep -v ALSA "$work/stderr")"
kill -INT $pid
wait $pid
[ "$(grep -c ' poll 32$' "$work/demo.trace")" -eq 2 ] || fail "the demo did not pass both title screens"
grep -q ' poll 54$' "$work/demo.trace" || fail "the demo did not open the throttle"
grep -q ' tone 4[2-9] 16$' "$work/demo.trace" || fail "the engine tone did not rise"

[ "$failures" -eq 0 ] && echo "the Windows window: the title as on Linux, $(wc -l <"$work/window.calls") calls replayed on Linux, the demo plays"
[ "$failures" -eq 0 ]
