#!/usr/bin/env bash
# Drives the real spriteconv in a virtual X server as a person would: text
# goes in through the clipboard and Ctrl+V (and the mask through the primary
# selection and a middle click), the "go" buttons are clicked where they are
# on the screen, and the result comes out with Ctrl+A, Ctrl+C from Text7.
#   e2e_test.sh path/to/spriteconv
# Every wait is bounded; a hang ends as a failure.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/test.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
app=
owners=()
cleanup() {
  for pid in "${owners[@]}" $app; do kill "$pid" 2>/dev/null || true; done
  for pid in "${owners[@]}" $app; do wait "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}
source "$here/../../scripts/xvfb.sh"
start_xvfb 1024x768x24
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Control centres, in the window's own pixels.
declare -A at=(
  [Text1]="368 52" [Command1]="608 52"
  [Text4]="368 212" [Text5]="368 252" [Command3]="608 236"
  [Text7]="412 316")

# Offers `text` on the X selection `selection` from an xclip that holds no
# terminal, and waits until the selection really holds it.
offer() {
  local selection=$1 text=$2 n=${#owners[@]}
  printf '%s' "$text" >"$work/offer$n"
  xclip -quiet -selection "$selection" -i "$work/offer$n" </dev/null >/dev/null 2>&1 &
  owners+=($!)
  for _ in $(seq 100); do
    timeout 5 xclip -o -selection "$selection" >"$work/held" 2>/dev/null || true
    cmp -s "$work/held" "$work/offer$n" && return 0
    sleep 0.05
  done
  fail "the $selection selection never held the offered text"
}

click() {  # click <control> [button]
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" ${at[$1]} click "${2:-1}"
}

# Clicks `button`, then copies Text7 and waits until the clipboard holds
# `expected`.
convert_and_expect() {
  local button=$1 expected=$2 got=
  click "$button"
  click Text7
  xdotool key ctrl+a ctrl+c
  for _ in $(seq 100); do
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [ "$got" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "$button: expected [$expected] in Text7, the clipboard holds [$got]"
}

"$program" </dev/null >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^boo!$' | head -n 1) ||
  fail "the window never showed"
[ -n "$window" ] || fail "the window never showed"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"

# Row 1: byte pairs copied over two lines, pasted into Text1.
offer clipboard $'layer1[] = {0xab,0xcd,\r\n0x12,0x34};\r\n'
click Text1
xdotool key ctrl+v
convert_and_expect Command1 'layer1[] = {0xabcd, 0x1234};'

# Row 3: the sprite pasted into Text4, the mask middle-clicked into Text5.
offer clipboard $'{0xab,0xcd};\n{0x12,0x34};\n'
click Text4
xdotool key ctrl+v
offer primary '{0xf0,0x0f};'
click Text5 2
convert_and_expect Command3 '0xab,0x12,0xf0,0xcd,0x34,0x0f,'

kill -0 "$app" 2>/dev/null || fail "spriteconv ended: $(cat "$work/app.log")"
echo "PASS"
