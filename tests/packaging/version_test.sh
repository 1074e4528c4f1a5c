#!/usr/bin/env bash
# The version text: the release alone outside git; the commit in a checkout
# of the sources' own, "-dirty" while tracked files differ from it; never the
# commit of another checkout the sources sit in; the header left alone when
# its text is unchanged; and the program printing what the build wrote.
set -u
script=$1 exe=$2 header=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Writes the header for the sources in $1 and compares its text with $2.
expect_text() {
  local dir=$1 text=$2 out=$work/rr_version.h
  cmake -DSOURCE_DIR="$dir" -DVERSION=9.8.7 -DOUT="$out" -P "$script" || { fail "the script failed for $dir"; return; }
  grep -qxF "#define RR_VERSION_TEXT \"$text\"" "$out" || fail "$dir: expected '$text', got: $(grep RR_VERSION_TEXT "$out")"
}
git_in() { git -C "$work/repo" -c user.name=tester -c user.email=tester@example.org "$@"; }

mkdir "$work/plain"
expect_text "$work/plain" "9.8.7"

git -c init.defaultBranch=main init -q "$work/repo"
echo one >"$work/repo/file"
git_in add file && git_in commit -qm one
commit=$(git_in rev-parse --short=7 HEAD)
expect_text "$work/repo" "9.8.7 (git $commit)"

touch -d '2001-01-01 00:00' "$work/rr_version.h"
expect_text "$work/repo" "9.8.7 (git $commit)"
[ "$(stat -c %Y "$work/rr_version.h")" = "$(date -d '2001-01-01 00:00' +%s)" ] || fail "an unchanged header was rewritten"

echo two >"$work/repo/file"
expect_text "$work/repo" "9.8.7 (git $commit-dirty)"
git_in checkout -q file
touch "$work/repo/untracked"
expect_text "$work/repo" "9.8.7 (git $commit)"

mkdir "$work/repo/unpacked"
expect_text "$work/repo/unpacked" "9.8.7"

built=$(sed -n 's/^#define RR_VERSION_TEXT "\(.*\)"$/\1/p' "$header")
[ -n "$built" ] || fail "no version text in $header"
[ "$("$exe" --version)" = "ramp-rider $built" ] || fail "--version said '$("$exe" --version)', the build wrote '$built'"

[ "$failures" -eq 0 ] && echo "version text: all checks passed"
[ "$failures" -eq 0 ]
