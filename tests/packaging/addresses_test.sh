#!/usr/bin/env bash
# The project has no public address yet: the package names none. Its required
# maintainer is a placeholder under .invalid (a domain that can never exist),
# and no other e-mail address or web address appears in its metadata, apart
# from the copyright file's format, which is Debian's own.
set -u
debs=("$1"/*.deb)
deb=${debs[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" =~ ^[^\<\>@]+\ \<[a-z.-]+@[a-z.-]+\.invalid\>$ ]] || fail "the maintainer is no plain placeholder: '$maintainer'"
for field in Homepage Bugs Vcs-Git Vcs-Browser Original-Maintainer; do
  [ -z "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has a $field field: $(dpkg-deb -f "$deb" "$field")"
done

# The metadata as a player's system reads it: the control file, the
# documents, the menu entry and the AppStream file.
dpkg-deb -x "$deb" "$work/root"
{
  dpkg-deb -f "$deb"
  for file in "$work"/root/usr/share/doc/ramp-rider/* "$work"/root/usr/share/applications/* "$work"/root/usr/share/metainfo/*; do
    case $file in *.gz) zcat "$file" ;; *) cat "$file" ;; esac
  done
} >"$work/metadata"
[ -s "$work/metadata" ] || fail "no metadata found in the package"

placeholder=$(sed -n 's/.*<\(.*\)>$/\1/p' <<<"$maintainer")
while read -r address; do
  [ "$address" = "$placeholder" ] || fail "an address that is not the placeholder: $address"
done < <(grep -oE '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+' "$work/metadata" | sort -u)
while read -r url; do
  [ "$url" = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] || fail "a web address: $url"
done < <(grep -oE '[a-z]+://[^ <>"]+' "$work/metadata" | sort -u)
grep -q "^License: MIT$" "$work/root/usr/share/doc/ramp-rider/copyright" || fail "the licence is not MIT"

[ "$failures" -eq 0 ] || exit 1
echo "no made-up addresses; maintainer: $maintainer"
