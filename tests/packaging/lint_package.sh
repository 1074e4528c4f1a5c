#!/usr/bin/env bash
# lintian on the package built for the tests: every tag is shown; an error or
# a warning fails, and so does a spelling note (info level) on our own words.
set -eu
debs=("$1"/*.deb)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
lintian --fail-on error,warning --display-level '>=pedantic' "${debs[@]}" >"$out" || status=$?
cat "$out"
if grep -q 'spelling-error' "$out"; then
  echo "FAIL: lintian finds a misspelling" >&2
  status=1
fi
exit $status
