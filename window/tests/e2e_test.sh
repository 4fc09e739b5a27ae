#!/usr/bin/env bash
# Drives the real spriteconv in a virtual X server as a person would: text
# goes in through the clipboard and Ctrl+V (and the mask through the primary
# selection and a middle click), the "go" buttons are pressed with the mouse
# or the keyboard, and the result comes out with one Ctrl+C, as the window
# leaves it focused and selected. A refusal's box is closed with Enter and
# Ctrl+C then copies the value at fault.
#   e2e_test.sh path/to/spriteconv
# Every wait is bounded; a hang ends as a failure.
set -euo pipefail

program=$1
source "$(dirname "$0")/e2e_lib.sh"
need_tools xdotool xclip xprop

# Control centres, in the window's own pixels.
declare -A at=(
  [Text1]="368 52" [Command1]="608 52" [Text2]="368 132"
  [Text4]="368 212" [Text5]="368 252" [Command3]="608 236"
  [Text7]="412 316")

click() {  # click <control> [button]
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" ${at[$1]} click "${2:-1}"
}

# The visible windows titled "boo!": the main window, and a refusal's box.
boo_windows() {
  timeout 5 xdotool search --onlyvisible --name '^boo!$' 2>/dev/null | wc -l
}

start_spriteconv "$program"

# Run from the build folder, where no icon theme knows spriteconv, the
# window carries the program's own 48 px icon.
timeout 5 xprop -id "$window" _NET_WM_ICON >"$work/icon" || true
grep -q 'Icon (48 x 48)' "$work/icon" ||
  fail "the window has no icon: $(head -n 1 "$work/icon")"

# Row 1: an array copied over several lines, with "//" comments at their
# ends, pasted into Text1; go clicked, then only Ctrl+C. The lines and the
# comments come back as they were.
offer clipboard $'const unsigned char hero[] = {\n  0xab, 0xcd, // row 0\n  0x12, 0x34  // row 1\n};'
click Text1
xdotool key ctrl+v
click Command1
copy_and_expect "row 1" $'const unsigned char hero[] = {\n  0xabcd, // row 0\n  0x1234  // row 1\n};'

# Row 2: two arrays on CR LF lines; Tab, Tab to its go button, then Enter.
offer clipboard $'a[] = {0xab,0xcd};\r\nb[] = {0x12,0x34};\r\n'
click Text2
xdotool key ctrl+a ctrl+v Tab Tab Return
copy_and_expect "row 2" '0xab,0x12,0xcd,0x34,'

# Row 3: the sprite pasted into Text4, the mask middle-clicked into Text5,
# and Ctrl+Return there.
offer clipboard $'{0xab,0xcd};\n{0x12,0x34};\n'
click Text4
xdotool key ctrl+v
offer primary '{0xf0,0x0f};'
click Text5 2
xdotool key ctrl+Return
copy_and_expect "row 3" '0xab,0x12,0xf0,0xcd,0x34,0x0f,'

# A refusal: value 3 of row 1 has no partner. Enter closes the box; the
# value is then selected in Text1, after non-ASCII text, and Ctrl+C copies it.
offer clipboard $'ß[] = {\n  0xab, 0xcd,\n  0xé1 };'
click Text1
xdotool key ctrl+a ctrl+v
click Command1
for _ in $(seq 200); do
  [ "$(boo_windows)" -ge 2 ] && break
  sleep 0.05
done
[ "$(boo_windows)" -ge 2 ] || fail "no message box for the refused input"
xdotool key Return
for _ in $(seq 200); do
  [ "$(boo_windows)" -eq 1 ] && break
  sleep 0.05
done
[ "$(boo_windows)" -eq 1 ] || fail "Enter did not close the message box"
copy_and_expect "the refused value" '0xé1'

kill -0 "$app" 2>/dev/null || fail "spriteconv ended: $(cat "$work/app.log")"

# Ctrl+Q closes the window, and with it the program.
xdotool key ctrl+q
for _ in $(seq 200); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.05
done
! kill -0 "$app" 2>/dev/null || fail "Ctrl+Q did not close the window"
wait "$app" || fail "spriteconv ended with status $?: $(cat "$work/app.log")"
app=
echo "PASS"
