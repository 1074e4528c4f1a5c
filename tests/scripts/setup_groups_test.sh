#!/usr/bin/env bash
# scripts/setup.sh's groups: the programs the tests start come with `make
# test`'s groups (a missing one only skips its tests, so nothing else shows
# it), and `make run`'s group holds no test, page or packaging tool.
set -u
setup=$(dirname "$0")/../../scripts/setup.sh
status=0
for_test=$(bash "$setup" --list play test web deb) || exit 1
for_play=$(bash "$setup" --list play) || exit 1
# program the tests start: its package
for pair in weston:weston Xvfb:xvfb xauth:xauth xdotool:xdotool tmux:tmux pulseaudio:pulseaudio \
            pactl:pulseaudio-utils retroarch:retroarch ffmpeg:ffmpeg chromium:chromium node:nodejs npm:npm \
            emcc:emscripten lintian:lintian python3:python3; do
  grep -qx "${pair#*:}" <<<"$for_test" || { echo "FAIL: ${pair%%:*} (package ${pair#*:}) is not in make test's groups"; status=1; }
done
for heavy in emscripten chromium nodejs retroarch weston pulseaudio lintian clang libgtest-dev; do
  grep -qx "$heavy" <<<"$for_play" && { echo "FAIL: make run's group installs $heavy"; status=1; }
done
bash "$setup" nosuchgroup 2>/dev/null && { echo "FAIL: an unknown group is taken"; status=1; }
exit $status
