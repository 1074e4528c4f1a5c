#!/usr/bin/env bash
# --help, the manual page and the bash completion offer the same options, all
# written from one option table; and the completion offers files after each
# option whose value --help calls FILE (FILE.wav too), the values of a fixed
# list (each one the program takes), nothing after numbers.
set -u
exe=$(realpath "$1") page=$(realpath "$2") completion=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The option lines of --help (above its keys, where "-" is a key): two spaces, then "--name" or "-h, --name".
"$exe" --help >"$work/help.txt" || fail "--help failed"
sed '/^Keys:/,$d' "$work/help.txt" |
  sed -n 's/^  \(-[a-z-]*\)\(, \(-[a-z-]*\)\)\{0,1\}\([ ].*\)\{0,1\}$/\1 \3/p' | tr ' ' '\n' | sed '/^$/d' | sort >"$work/help.options"
# The manual page's option items, as man shows them: seven spaces, then the same.
MANWIDTH=80 man -l -P cat "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l $page: $(cat "$work/man.err")"
sed -n '/^OPTIONS/,/^[A-Z]/p' "$work/man.txt" |
  sed -n 's/^       \(-[a-z-]*\)\(, \(-[a-z-]*\)\)\{0,1\}\([ ].*\)\{0,1\}$/\1 \3/p' | tr ' ' '\n' | sed '/^$/d' | sort >"$work/man.options"

# What bash offers for the words of a command line ending in "$2", in folder $1.
complete_words() {
  (cd "$1" && shift && bash -c 'source "$0"; COMP_WORDS=(ramp-rider "$@"); COMP_CWORD=$#; _ramp_rider
                                printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@") | sed '/^$/d' | sort
}
complete_words "$work" "" >"$work/completion.options"

[ "$(wc -l <"$work/help.options")" -ge 10 ] || fail "too few options read from --help: $(cat "$work/help.options")"
diff -u "$work/help.options" "$work/man.options" >"$work/diff" || fail "--help and the manual page differ: $(cat "$work/diff")"
diff -u "$work/help.options" "$work/completion.options" >"$work/diff" || fail "--help and the completion differ: $(cat "$work/diff")"

mkdir "$work/files" && touch "$work/files/game.keys" "$work/files/with space.png"
sed -n 's/^  \(-[a-z-]*, \)\{0,1\}\(--[a-z-]*\) \([A-Z][A-Za-z.]*\) .*/\2 \3/p' "$work/help.txt" >"$work/valued"
[ -s "$work/valued" ] || fail "no option with a value in --help"
grep -q "^--audio FILE.wav$" "$work/valued" || fail "--audio FILE.wav not read from --help"
while read -r option value; do
  offered=$(complete_words "$work/files" "$option" "" | tr '\n' '/')
  case $value in
    FILE*)
      [ "$offered" = "game.keys/with space.png/" ] || fail "after $option: '$offered', not the files" ;;
    *)
      # A fixed list is offered whole, and the program takes every value in it.
      case $option in --colours | --speed) [ -n "$offered" ] || fail "after $option: no values offered" ;; esac
      for offer in ${offered//\// }; do
        "$exe" "$option" "$offer" --print-config >/dev/null 2>"$work/err" || fail "$option $offer offered but refused: $(cat "$work/err")"
      done ;;
  esac
done <"$work/valued"
offered=$(complete_words "$work/files" --colours a | tr '\n' '/')
[ "$offered" = "amber/" ] || fail "after --colours a: '$offered'"
offered=$(complete_words "$work/files" --demo --he | tr '\n' '/')
[ "$offered" = "--headless/--help/" ] || fail "after a switch, --he gave '$offered'"

[ "$failures" -eq 0 ] && echo "options: --help, the manual page and the completion agree"
[ "$failures" -eq 0 ]
