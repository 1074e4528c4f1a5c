#!/usr/bin/env bash
# The core in Debian's RetroArch under Xvfb: the demo's picture after N frames
# is the headless screenshot of that moment, and a game played on the pad,
# recorded as an input movie and played back, ends on the same picture.
# At the end of content the core leaves RetroArch as a core that does nothing
# else does.
#   retroarch_test.sh CORE PROGRAM SHUTDOWN_CORE
set -u
core=$1
exe=$2
shutdown_core=$3
here=$(dirname "$0")
. "$here/../window/xvfb.sh"
skip_without retroarch Xvfb xdotool ffmpeg
work=$(mktemp -d)
start_xvfb "rm -rf '$work'"
# Our own config and directories: nothing read from or written to the user's.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
mkdir -p "$work/config"
cfg=$work/retroarch.cfg
cp "$here/retroarch.cfg" "$cfg"
for dir in savestate savefile screenshot system libretro_info core_assets playlist cache; do
  echo "${dir}_directory = \"$work\"" >>"$cfg"
done
echo "core_options_path = \"$work/options.cfg\"" >>"$cfg"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1; }
retro() { retroarch --config "$cfg" -L "$core" "$@" >>"$work/retroarch.log" 2>&1; }
# Runs nobody plays along with go as fast as they can.
echo 'vrr_runloop_enable = "false"' >"$work/fast.cfg"
fast() { retro --appendconfig "$work/fast.cfg" "$@"; }

# A core built from source, given by path: with the config the build leaves
# beside it, RetroArch finds its .info there and takes its save states
# (without, it says the core has none, and turns rewind and run-ahead off).
echo 'rewind_enable = "true"' >"$work/rewind.cfg"
retro --verbose --appendconfig "$work/fast.cfg|$work/rewind.cfg|$(dirname "$core")/ramp_rider_retroarch.cfg" --max-frames 30
grep -q 'Initializing rewind buffer' "$work/retroarch.log" && ! grep -q 'lacks serialized save state' "$work/retroarch.log" ||
  fail "RetroArch did not take the core's save states with the build's config"

# The demo after 598 frames (a riding picture that the frame before and after
# would not show): the headless run stopped where frame 598 ends.
echo 'ramp_rider_demo = "enabled"' >"$work/options.cfg"
frames=598
fast --max-frames $frames --max-frames-ss --max-frames-ss-path "$work/demo.png"
"$exe" --headless --demo --stop-at $((frames * 1193180 / 122880)) --screenshot "$work/headless.png"
"$exe" --headless --demo --stop-at $(((frames + 1) * 1193180 / 122880)) --screenshot "$work/next.png"
if [ ! -s "$work/demo.png" ]; then
  fail "RetroArch left no screenshot of the demo"
else
  [ "$(pixels "$work/demo.png")" = "$(pixels "$work/headless.png")" ] ||
    fail "the demo's frame $frames differs from the headless screenshot"
  [ "$(pixels "$work/headless.png")" != "$(pixels "$work/next.png")" ] ||
    fail "frames $frames and $((frames + 1)) look alike: the check would not see a frame's slip"
fi

# A movie recorded with --bsvrecord and played back with --bsvplay ends on
# the recording's last picture. RetroArch's own frames before a playback
# starts vary (one or two here) and --max-frames counts them: the playback
# shows that picture within a few frames more.
movie() {  # NAME FRAMES: records, plays back; answers in $played the frames more it took
  local name=$1 frames=$2
  played=""
  for extra in 1 2 3; do
    rm -f "$work/$name-played.png"
    fast --bsvplay "$work/$name.bsv" --eof-exit --max-frames $((frames + extra)) --max-frames-ss \
      --max-frames-ss-path "$work/$name-played.png"
    [ -s "$work/$name-played.png" ] &&
      [ "$(pixels "$work/$name-played.png")" = "$(pixels "$work/$name.png")" ] && played=$extra && return
  done
}
frames=600
fast --bsvrecord "$work/demo-movie.bsv" --max-frames $frames --max-frames-ss --max-frames-ss-path "$work/demo-movie.png"
movie demo-movie $frames
[ -n "$played" ] || fail "the demo's movie never shows the picture its recording ended on"

# The same with a game on the pad (A through both titles, then the throttle).
# Debian's RetroArch 1.14 writes every input of a recording twice and reads
# it once (libretro/RetroArch#14870, fixed after 1.14), so a movie with input
# plays back twice as fast for every core: that part is skipped, and says so,
# where the movie shows it.
echo 'ramp_rider_demo = "disabled"' >"$work/options.cfg"
retro --bsvrecord "$work/pad.bsv" --max-frames $frames --max-frames-ss --max-frames-ss-path "$work/pad.png" &
player=$!
for _ in $(seq 300); do xdotool search --name RetroArch >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1
for key in Control_R Control_R Alt_R Alt_R Alt_R Alt_R Alt_R; do
  xdotool keydown $key; sleep 0.1; xdotool keyup $key; sleep 0.3
done
wait $player
"$exe" --headless --keys /dev/null --screenshot "$work/title.png" 2>/dev/null
inputs=$(($(stat -c %s "$work/pad.bsv") - 16 - 65536))
if [ ! -s "$work/pad.png" ]; then
  fail "RetroArch left no screenshot of the game on the pad"
elif [ "$(pixels "$work/pad.png")" = "$(pixels "$work/title.png")" ]; then
  fail "the pad never reached the game: the recording ends on the title"
elif [ $inputs -eq $((frames * 4)) ]; then
  echo "SKIP (pad movie): this RetroArch records each input twice ($inputs bytes for $frames frames of one 2-byte question); see libretro/RetroArch#14870"
else
  movie pad $frames
  [ -n "$played" ] || fail "the pad's movie never shows the picture its recording ended on"
fi
# The end of content: the core asks for SHUTDOWN, after `1000 space` as
# content (the second title waits with no key left) and at the win. Debian's
# RetroArch 1.14 with menu_driver "null", as here, then crashes in free() on
# its main thread (SIGSEGV, status 139) whatever the core: the core that
# allocates nothing and starts no thread does the same, and with a menu
# RetroArch goes back to it instead. The game's core must end as that one
# does: no crash of its own before it, no hang (killed after a minute: 137).
ends() {
  timeout -s KILL 60 retroarch --config "$cfg" --appendconfig "$work/fast.cfg" -L "$1" "$2" >>"$work/retroarch.log" 2>&1
  echo $?
}
printf '1000 space\n' >"$work/space.keys"
baseline=$(ends "$shutdown_core" "$work/space.keys")
for content in "$work/space.keys" "$here/../../scenarios/win.keys"; do
  status=$(ends "$core" "$content")
  [ "$status" = "$baseline" ] ||
    fail "at the end of $(basename "$content") RetroArch ended with status $status, with a core that does nothing $baseline"
done
if [ $failures -ne 0 ]; then
  echo "RetroArch's output:"
  tail -n 40 "$work/retroarch.log"
  exit 1
fi
echo "PASS"
