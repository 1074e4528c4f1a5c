#!/usr/bin/env bash
# The page's size as served compressed: every file of build-web/site gzipped
# (level 9), and the total. Goal: under 150 KB (153600 bytes) in all.
set -euo pipefail
site="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build-web/site}"
total=0
for file in "$site"/*; do
  raw=$(stat -c %s "$file")
  packed=$(gzip -9c "$file" | wc -c)
  total=$((total + packed))
  printf '%-20s %8d bytes, %7d gzipped\n' "$(basename "$file")" "$raw" "$packed"
done
printf '%-20s %26d gzipped (%.1f KB; goal under 150 KB)\n' "all" "$total" "$(echo "$total / 1024" | bc -l)"
