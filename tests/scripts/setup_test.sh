#!/usr/bin/env bash
# scripts/setup.sh asks apt for every package of the groups named, on every
# line of a group, and for nothing when all are there. apt, dpkg and id are
# stand-ins here: nothing is installed.
#   setup_test.sh SETUP_SH
set -euo pipefail
setup=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$dir/bin/$1"; chmod +x "$dir/bin/$1"; }
stub id 'echo 0'
stub dpkg 'echo "dpkg $*" >>"'"$dir"'/log"; [ "$1" = --print-foreign-architectures ] && cat "'"$dir"'/foreign" 2>/dev/null; exit 0'
stub dpkg-query '[ -e "'"$dir"'/installed" ] && echo "install ok installed"; exit 0'
stub apt-get 'echo "apt-get $*" >>"'"$dir"'/log"'
run() { rm -f "$dir/log"; touch "$dir/log"; PATH="$dir/bin:$PATH" bash "$setup" "$@"; }
fail() { echo "setup_test: $*" >&2; cat "$dir/log" >&2; exit 1; }

# Every line of a group: the last package of each group's last line.
run test arm64 >/dev/null
for package in pulseaudio-utils libgif-dev:arm64 g++-aarch64-linux-gnu libgtest-dev; do
  grep -q "^apt-get install .* $package\( \|$\)" "$dir/log" || fail "$package not asked for"
done
# The arm64 group adds dpkg's architecture first, once.
grep -qx "dpkg --add-architecture arm64" "$dir/log" || fail "arm64 not added to dpkg"
echo arm64 >"$dir/foreign"
run arm64 >/dev/null
! grep -q -- "--add-architecture" "$dir/log" || fail "arm64 added again"
# All there: apt is not asked.
touch "$dir/installed"
run play test arm64 >/dev/null
! grep -q "^apt-get" "$dir/log" || fail "apt asked although everything is installed"
# An unknown group is refused with the groups there are.
if message=$(run nonsense 2>&1); then fail "an unknown group was taken"; fi
[[ $message == *"no group 'nonsense'"*arm64* ]] || fail "unclear refusal: $message"
echo ok
