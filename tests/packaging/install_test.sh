#!/usr/bin/env bash
# Installs the Debian package into a fresh root with dpkg, which checks its
# dependencies against the packages this system has, then uses the installed
# game there: the demo wins, man finds the page, the menu finds the entry and
# its icons, bash completes the options. A root with no packages at all must
# refuse the package for its dependencies, named as Debian names them.
set -u
debs=("$1"/*.deb)
deb=${debs[0]} version=$2 app_id=$3
shift 3
icon_sizes=("$@")
work=$PWD/install-roots  # not a private temporary folder: man reads the pages as its own user
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg_as_root=(dpkg)
[ "$(id -u)" -eq 0 ] || dpkg_as_root=(fakeroot dpkg --force-not-root)
# Slim container images tell dpkg to leave out manual pages and documents.
dpkg_as_root+=(--path-include='*')

# A root whose dpkg database holds the packages in the status file $2. Their
# file lists stay behind: the scratch root has none of their files anyway.
new_root() {
  local admin=$1/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  # Triggers the system still owes are its own business, not this root's.
  sed -e 's/^Status: install ok triggers-\(pending\|awaited\)$/Status: install ok installed/' \
      -e '/^Triggers-\(Pending\|Awaited\):/d' "$2" >"$admin/status"
  : >"$admin/available"
  dpkg-query --admindir="$admin" -W -f='${binary:Package}.list\n' | (cd "$admin/info" && xargs -r touch)
}

# Without the libraries the package needs, dpkg must refuse to configure it.
new_root "$work/bare" /dev/null
if "${dpkg_as_root[@]}" --root="$work/bare" -i "$deb" >"$work/bare.log" 2>&1; then
  fail "dpkg installed the package into a root without its dependencies"
fi
for needed in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16; do
  grep -q "depends on $needed " "$work/bare.log" || fail "the package does not depend on $needed: $(cat "$work/bare.log")"
done

root=$work/root
new_root "$root" /var/lib/dpkg/status
"${dpkg_as_root[@]}" --root="$root" -i "$deb" >"$work/install.log" 2>&1 || fail "dpkg -i: $(cat "$work/install.log")"
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' ramp-rider 2>&1)
[ "$status" = "install ok installed" ] || fail "the package is '$status' after dpkg -i"

exe=$root/usr/games/ramp-rider
[ -x "$exe" ] || fail "no program at /usr/games/ramp-rider"
"$exe" --headless --demo --trace - >"$work/demo.trace" 2>"$work/demo.err" || fail "the installed demo failed: $(cat "$work/demo.err")"
tail -n 1 "$work/demo.trace" | grep -q " end win$" || fail "the installed demo did not win: $(tail -n 1 "$work/demo.trace")"
"$exe" --version | grep -q "^ramp-rider $version\( (git [0-9a-f]*\(-dirty\)\?)\)\?$" || fail "--version said '$("$exe" --version)'"

# man finds the page in the root's manual folder, and it shows the options.
page=$(man -M "$root/usr/share/man" -w ramp-rider 2>&1)
[ "$page" = "$root/usr/share/man/man6/ramp-rider.6.gz" ] || fail "man found '$page'"
MANWIDTH=80 man -M "$root/usr/share/man" -P cat ramp-rider >"$work/man.txt" 2>&1 || fail "man ramp-rider: $(cat "$work/man.txt")"
grep -q -- "--headless" "$work/man.txt" || fail "the manual page does not show --headless"

# The menu's entry, the program it starts and its icon at every size, where
# the desktop looks; appstreamcli checks the metadata against the entry.
entry=$root/usr/share/applications/$app_id.desktop
if [ -f "$entry" ]; then
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -n 1)
  [ -x "$root/usr/games/$exec_program" ] || fail "the entry starts '$exec_program', not an installed program"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in "${icon_sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    if [ -f "$png" ]; then
      # The PNG header's width and height, big-endian after the signature and the chunk header.
      read -r -a ihdr < <(od -An -tu1 -j16 -N8 "$png")
      width=$(((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3]))
      height=$(((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]))
      [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "$png is ${width}x$height"
    else
      fail "no icon $png"
    fi
  done
else
  fail "no menu entry $entry"
fi
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$work/appstream.log")"
# The controls the installed program takes, as software centres show them:
# the keyboard and a gamepad (touch buttons are the web page's alone).
controls=$(sed -n 's|.*<control>\(.*\)</control>.*|\1|p' "$root"/usr/share/metainfo/*.xml | sort | tr '\n' ' ')
[ "$controls" = "gamepad keyboard " ] || fail "the metadata lists the controls '$controls'"

# bash completes the options from the installed completion file.
completion=$root/usr/share/bash-completion/completions/ramp-rider
if [ -f "$completion" ]; then
  words=$(bash -c 'source "$1"; COMP_WORDS=(ramp-rider --he); COMP_CWORD=1; COMP_LINE="ramp-rider --he"; COMP_POINT=${#COMP_LINE}
                   complete -p ramp-rider >/dev/null && "$(complete -p ramp-rider | sed "s/.*-F \([^ ]*\).*/\1/")" ramp-rider --he ramp-rider
                   printf "%s\n" "${COMPREPLY[@]}"' _ "$completion")
  echo "$words" | grep -qx -- "--headless" || fail "completing --he gave '$words'"
else
  fail "no bash completion $completion"
fi

[ "$failures" -eq 0 ] && echo "package install: all checks passed"
[ "$failures" -eq 0 ]
