#!/usr/bin/env bash
# How long the whole winning demo (about 210 s of game, 122460 tone units)
# takes to export to each kind of video and to WAV, and how large each file
# is. Goals: .mp4 under 10 s and under 10 MB; .mkv and .gif under 5 s each.
#   bench/export/export_bench.sh [BUILD_DIR] [RUNS]   (defaults: build, 3)
set -euo pipefail
build=${1:-build}
runs=${2:-3}
exe="$build/app/ramp-rider"
work=$(mktemp -d /tmp/rr-export-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf '%-6s %10s %10s %12s\n' file best_s median_s bytes
for kind in mp4 mkv gif wav; do
  option=--video
  [ "$kind" = wav ] && option=--audio
  times=()
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$exe" --headless --demo "$option" "$work/demo.$kind"
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  best=$(echo "$sorted" | head -n 1)
  median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
  printf '%-6s %10.2f %10.2f %12d\n' "$kind" "$best" "$median" "$(stat -c %s "$work/demo.$kind")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
