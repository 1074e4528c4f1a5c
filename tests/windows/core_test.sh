#!/usr/bin/env bash
# The zip's libretro core (libretro/ramp_rider_libretro.dll, beside its
# .info) under wine, through the tests' frontend built for Windows, gives the
# same pictures and samples over the demo's first 20 seconds as the Linux
# core through the same frontend built for Linux.
# Usage: core_test.sh ZIP WINDOWS_PROBE LINUX_PROBE LINUX_CORE WINE_PREFIX
set -u
zip=$1 windowsProbe=$2 linuxProbe=$3 linuxCore=$4 prefix=$5
. "$(dirname "$0")/unzip.sh"
[ -f "$windowsProbe" ] || { echo "SKIP: $windowsProbe is missing (make windows)"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -f "$folder/libretro/ramp_rider_libretro.info" ] || fail "the zip has no libretro/ramp_rider_libretro.info"
frames=1200
"$linuxProbe" "$linuxCore" $frames >"$unzipped/linux.txt" || fail "the Linux core did not run"
wine "$windowsProbe" "$folder/libretro/ramp_rider_libretro.dll" $frames | tr -d '\r' >"$unzipped/windows.txt" ||
  fail "the Windows core did not run under wine"
wineserver -k 2>/dev/null
[ "$(wc -l <"$unzipped/linux.txt")" -eq $((frames + 1)) ] || fail "the Linux core gave $(wc -l <"$unzipped/linux.txt") lines"
cmp -s "$unzipped/linux.txt" "$unzipped/windows.txt" || {
  fail "the Windows core gives other pictures or samples"
  diff "$unzipped/linux.txt" "$unzipped/windows.txt" | head -n 6
}
[ "$failures" -eq 0 ] && echo "the Windows core: $frames frames and $(tail -n 1 "$unzipped/linux.txt") as on Linux"
[ "$failures" -eq 0 ]
