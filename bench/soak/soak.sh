#!/usr/bin/env bash
# Soak run: the window under Xvfb replays a long game (random throttle play with
# many jumps and crashes) for DURATION seconds of real time, sampling memory,
# then compares the measured times of its trace with a headless replay of the
# same script: the same calls in the same order, and the drift of every tone
# start from its scheduled time.
#   bench/soak/soak.sh [BUILD_DIR] [DURATION_SECONDS]   (defaults: build, 1860)
set -euo pipefail
build=${1:-build}
duration=${2:-1860}
exe="$build/app/ramp-rider"
work=$(mktemp -d /tmp/rr-soak.XXXXXX)
export work
echo "soak: working in $work"

# A script of random keys (mostly "6", some "4" and others) after the two title
# keys, long enough for the whole run; a seed whose game does not end in a win
# within the run, so the window stays open.
units=$(( (duration + 120) * 1193180 / 2048 ))
for seed in $(seq 1 50); do
  awk -v seed="$seed" -v units="$units" 'BEGIN {
    srand(seed); print "0 space"; print "600 space"; t = 600;
    split("6 6 6 4 5 x up", keys, " ");
    while (t < units) { t += 20 + int(rand() * 150); print t, keys[1 + int(rand() * 7)] } }' >"$work/soak.keys"
  "$exe" --headless --keys "$work/soak.keys" --stop-at "$units" --trace "$work/virtual.trace"
  tail -n 1 "$work/virtual.trace" | grep -q "end stopped$" && break
done

. "$(dirname "$0")/../../tests/hosts/window/xvfb.sh"
start_xvfb
"$exe" --window --mute --replay "$work/soak.keys" --trace "$work/window.trace" 2>"$work/stderr" &
game=$!
start=$(date +%s)
echo "seconds rss_kb hwm_kb" >"$work/memory"
while [ $(( $(date +%s) - start )) -lt "$duration" ] && kill -0 "$game" 2>/dev/null; do
  sleep 10
  awk -v t=$(( $(date +%s) - start )) '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} END {print t, r, h}' "/proc/$game/status" >>"$work/memory"
done
cpu=$(awk '{print ($14 + $15) / 100}' "/proc/$game/stat")
kill -TERM "$game"
wait "$game" || true

# Pair the window's tone lines with the headless ones: same calls, and the
# drift of each measured start from its scheduled start.
awk -v cpu="$cpu" -v duration="$duration" '
  FNR == NR { if ($2 != "end") { vt[++n] = $1; vc[n] = substr($0, index($0, " ") + 1) } next }
  $2 == "end" { next }
  { ++m; call = substr($0, index($0, " ") + 1)
    if (m > n || call != vc[m]) { mismatch++; if (mismatch == 1) print "first different call at line " m ": " call; next }
    if ($2 == "tone") {
      if (!started) { w0 = $1; v0 = vt[m]; started = 1 }
      d = ($1 - w0) - (vt[m] - v0); if (d > maxd) maxd = d; last = d; tones++
      print d * 2048 / 1193.180 >(ENVIRON["work"] "/lateness")
    } }
  END {
    printf "calls compared: %d, different: %d\n", m, mismatch
    printf "tones: %d (%.0f frames), game time %.0f units\n", tones, tones / 4, vt[m] - v0
    printf "drift of the last tone start: %.3f units; largest: %.3f units\n", last, maxd
    printf "CPU time %.1f s in %d s (%.2f %% of a core)\n", cpu, duration, 100 * cpu / duration
  }' "$work/virtual.trace" "$work/window.trace" | tee "$work/summary"
sort -n "$work/lateness" | awk '{ v[NR] = $1 } END {
  printf "tone start lateness: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", v[int(NR * 0.5)], v[int(NR * 0.99)], v[NR] }' \
  | tee -a "$work/summary"
awk 'NR > 1 && $1 >= 60 && !base { base = $3 } NR > 1 { last = $3; peak = ($3 > peak ? $3 : peak) }
     END { printf "peak memory (VmHWM): %d kB at 60 s, %d kB at the end\n", base, last }' "$work/memory" | tee -a "$work/summary"
echo "stderr lines: $(wc -l <"$work/stderr")"; head -n 5 "$work/stderr"
