#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset) and runs each one for a few
# seconds, all at once. Any crash, sanitizer report, broken invariant, leak or
# timeout fails the script; the input that caused it is kept in the output
# folder. Usage: scripts/fuzz_smoke.sh [SECONDS] (default 5).
set -euo pipefail

seconds="${1:-5}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build-fuzz"
out="$build/fuzz-smoke"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rr_fuzz_targets -j"$(nproc)"

mkdir -p "$out"
names=()
pids=()
for source in tests/fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  binary="$build/tests/fuzz/$name"
  if [ ! -x "$binary" ]; then
    echo "fuzz_smoke: $name was not built" >&2
    exit 1
  fi
  # The corpus lives on in the build folder, so each run starts where the
  # last one stopped; the checked-in seeds (if any) are read as well.
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$out/$name"
  seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds+=("tests/fuzz/seeds/$name")
  [ "$name" = key_script_fuzz ] && [ -d tests/scenarios ] && seeds+=(tests/scenarios)
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$out/$name/")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  "$binary" "${options[@]}" "$corpus" "${seeds[@]}" >"$out/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")"
    echo "fuzz_smoke: $name ok (${runs:-?} runs in ${seconds} s)"
  else
    failed=1
    echo "fuzz_smoke: $name FAILED; log: $out/$name.log" >&2
    grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$out/$name.log" >&2 || tail -n 30 "$out/$name.log" >&2
  fi
done
exit "$failed"
