# Sourced by the Windows tests: skips (77) without wine or the zip, else
# unzips the zip ($zip) into a fresh folder and sets $game (its
# ramp-rider.exe), $folder (where it is) and WINEPREFIX ($prefix, kept
# between runs: wine makes one in about 10 s). Removes the folder at exit.
command -v wine >/dev/null || { echo "SKIP: wine is not installed (scripts/setup.sh windows)"; exit 77; }
[ -f "$zip" ] || { echo "SKIP: $zip is missing (make windows)"; exit 77; }
unzipped=$(mktemp -d)
trap 'rm -rf "$unzipped"' EXIT
cmake -E chdir "$unzipped" cmake -E tar xf "$zip"
folder=$(echo "$unzipped"/*/)
folder=${folder%/}
game="$folder/ramp-rider.exe"
export WINEPREFIX="$prefix" WINEDEBUG=-all
