#!/usr/bin/env bash
# The zip's libretro core (libretro/ramp_rider_libretro.dll, beside its
# .info) under wine, through the tests' digest frontend built for Windows,
# gives the Linux core's pictures and samples, frame for frame, over whole
# games (tests/hosts/libretro/core_digest.cpp).
# Usage: core_test.sh ZIP WINDOWS_DIGEST LINUX_DIGEST WINE_PREFIX
set -u
zip=$1 windowsDigest=$2 linuxDigest=$3 prefix=$4
. "$(dirname "$0")/unzip.sh"
[ -f "$windowsDigest" ] || { echo "SKIP: $windowsDigest is missing (make windows)"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -f "$folder/libretro/ramp_rider_libretro.info" ] || fail "the zip has no libretro/ramp_rider_libretro.info"
"$linuxDigest" >"$unzipped/linux.txt" || fail "the Linux core did not run"
wine "$windowsDigest" "$folder/libretro/ramp_rider_libretro.dll" | tr -d '\r' >"$unzipped/windows.txt" ||
  fail "the Windows core did not run under wine"
grep -q "^demo end" "$unzipped/linux.txt" || fail "the Linux digest has no demo"
cmp -s "$unzipped/linux.txt" "$unzipped/windows.txt" || {
  fail "the Windows core gives other pictures or samples"
  diff "$unzipped/linux.txt" "$unzipped/windows.txt" | head -n 6
}
[ "$failures" -eq 0 ] && echo "the Windows core: $(wc -l <"$unzipped/linux.txt") lines as the Linux core's"
[ "$failures" -eq 0 ]
