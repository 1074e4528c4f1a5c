#!/usr/bin/env bash
# Exports that cannot be made: each gives its message and status 2, and
# leaves no file behind (an old file at the destination is kept as it was).
set -u
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'old' >"$work/old.mp4"
: >"$work/plain"
mkdir "$work/folder.mkv"
printf '0 space\n0 space\n' >"$work/short.keys"
short=(--headless --keys "$work/short.keys" --stop-at 3000)

# name | environment (PATH=..., ulimit -f N, or -) | message | arguments...
cases=(
  "unknown extension|-|unknown kind of video|${short[*]} --video $work/clip.avi"
  "no extension|-|unknown kind of video|${short[*]} --video $work/clip"
  "missing ffmpeg|PATH=/nonexistent|cannot run ffmpeg|${short[*]} --video $work/clip.mp4"
  "missing ffmpeg keeps the old file|PATH=/nonexistent|cannot run ffmpeg|${short[*]} --video $work/old.mp4"
  "missing folder|-|No such file or directory|${short[*]} --video $work/missing/clip.mkv"
  "folder under a plain file|-|Not a directory|${short[*]} --audio $work/plain/clip.wav"
  "a folder as the video|-|$work/folder.mkv|${short[*]} --video $work/folder.mkv"
  "full device, sound|-|No space left on device|${short[*]} --audio /dev/full"
  "full disk, mkv|ulimit -f 64|File too large|${short[*]} --video $work/clip.mkv"
  "full disk, mp4|ulimit -f 64|File too large|${short[*]} --video $work/clip.mp4"
  "full disk, gif|ulimit -f 16|File too large|--headless --demo --video $work/clip.gif"
  "full disk, wav|ulimit -f 64|File too large|${short[*]} --audio $work/clip.wav"
  "the sound over the key script|-|--audio would overwrite the --keys input|--headless --keys $work/short.keys --video $work/short.keys.gif --audio $work/short.keys"
  "two outputs on one file|-|--video and --trace name the same file|${short[*]} --video $work/clip.gif --trace $work/clip.gif"
  "outside headless|-|--video is for --headless|--demo --video $work/clip.mp4"
  "sound outside headless|-|--audio is for --headless|--terminal --audio $work/clip.wav"
  "gif settings on an mp4|-|are for .gif videos|${short[*]} --video $work/clip.mp4 --video-scale 3"
  "gif settings without a video|-|need --video|${short[*]} --video-fps 10"
  "too many frames a second|-|--video-fps: '60'|${short[*]} --video $work/clip.gif --video-fps 60"
  "sound under another name|-|--audio writes a WAV file, so the name must end in .wav|${short[*]} --audio $work/clip.mp3"
  "clip after the run's end|-|nothing was left to export|${short[*]} --video $work/clip.gif --video-from 3000"
  "sound after the run's end|-|nothing was left to export|${short[*]} --audio $work/clip.wav --video-from 5000"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name environment message arguments <<<"$entry"
  read -r -a args <<<"$arguments"
  case $environment in
    PATH=*) (export "$environment"; "$exe" "${args[@]}") >"$work/out" 2>"$work/err" ;;
    ulimit*) (eval "$environment"; "$exe" "${args[@]}") >"$work/out" 2>"$work/err" ;;
    *) "$exe" "${args[@]}" >"$work/out" 2>"$work/err" ;;
  esac
  status=$?
  [ "$status" -eq 2 ] || fail "$name: status $status, expected 2"
  grep -q "^ramp-rider: .*$(printf '%s' "$message" | sed 's/[.[\*^$]/\\&/g')" "$work/err" \
    || fail "$name: did not say '$message': $(cat "$work/err")"
  leftovers=$(cd "$work" && ls -A | grep -v -x -e old.mp4 -e plain -e folder.mkv -e short.keys -e out -e err)
  [ -z "$leftovers" ] || fail "$name: left $leftovers behind"
  rm -f "$work"/clip.*
  [ "$(cat "$work/old.mp4")" = old ] || fail "$name: the old file was changed"
done

[ "$failures" -eq 0 ] && echo "export failures: all checks passed"
[ "$failures" -eq 0 ]
