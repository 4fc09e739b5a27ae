#!/usr/bin/env bash
# Sources the bash completion made for spriteconv-cli and checks what it
# offers for command lines, as bash would call it, in a folder of files;
# the commands, options and layout names it offers are those the program
# itself shows.
#   completion_test.sh PATH-OF-spriteconv-cli COMPLETION-SCRIPT
set -uo pipefail
program=$(realpath "$1")
script=$(realpath "$2")

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$script" || { echo "FAIL: sourcing $script" >&2; exit 1; }
[[ $(complete -p spriteconv-cli 2>/dev/null) == "complete -F _spriteconv_cli spriteconv-cli" ]] ||
  fail "the completion is not registered for spriteconv-cli: $(complete -p spriteconv-cli 2>&1)"

# offered WORD...: what the completion offers for the command line WORD...
# (the last word is the one completed; "=" stands apart, as bash splits
# --from=nes), sorted, on one line.
offered() {
  COMP_WORDS=(spriteconv-cli "$@")
  COMP_CWORD=$(($# ))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _spriteconv_cli 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd' ' -
}

check() {
  local expected=$1
  shift
  local actual
  actual=$(offered "$@")
  [[ "$actual" == "$expected" ]] || fail "for '$*': expected '$expected', got '$actual'"
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch tile.h tiles.png 'with space.h'
mkdir sub

layouts=$("$program" layouts | cut -d' ' -f1 | sort | paste -sd' ' -)
commands=$("$program" --help | sed -n 's/^\(Usage:\)\? *spriteconv-cli \([a-z]*\).*/\2/p' | sed '/^$/d' | sort | paste -sd' ' -)
[[ -n $layouts && -n $commands ]] || fail "the program listed no layouts or no commands"

check "$commands" ''
check "convert" con
check "encode" --from nes en
check "--from" convert --fr
check "$layouts" convert --from ''
check "$layouts" convert --to = ''
check "nes" convert --from n
check "snes4 snes8" convert --from = sn
check "sms4 snes4 snes8 st4" preview --layout s
check "--layout=interleaved2 --layout=interleaved2m" --layout=i
check "--from=planar2 --from=planar2m --from=plusmask" convert --from=p
check "first second" preview --low-plane ''
check "opaque" repaint --mask = o
check "1 2 3" encode --planes ''
check "" preview --bits ''
check "" encode --name ''
# The options of the command on the line, and the program's own.
check "--help --in-place --version -h -i" join -
check "--array --each-array --from --help --in-place --to --version -h -i" convert -
check "--each-array" split --e
check "" preview --array ''
check "tile.h tiles.png" arrays t
check "--lsb-first" preview --l --ls
check "--help --version -h" layouts -
check "--scale" --s
# Files: the operands, and a file option's value.
check "sub tile.h tiles.png with space.h" join -i ''
check "tile.h tiles.png" repaint --planes 2 t
check "tiles.png" preview -o tiles
check "tile.h tiles.png" -- join t
check "" layouts ''
# A value is never taken for the command.
check "tile.h tiles.png" --from nes --to gb convert t
check "tile.h tiles.png" --mask = opaque preview t

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
echo "all checks passed"
