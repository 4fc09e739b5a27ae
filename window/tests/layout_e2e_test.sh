#!/usr/bin/env bash
# Drives the real spriteconv in a virtual X server: NES tiles pasted into
# row 1 are converted to Game Boy tiles in the layout window opened by
# Ctrl+L, the result is copied, converted back from Text7's context menu
# to the very same text, and a field's values are split in two from its
# context menu. Escape closes the layout window.
#   layout_e2e_test.sh path/to/spriteconv
# Every wait is bounded; a hang ends as a failure.
set -euo pipefail

program=$1
source "$(dirname "$0")/e2e_lib.sh"
need_tools xdotool xclip

nes=$'/* tiles.chr */\r\nconst unsigned char tiles_8x8[] = {\r\n  /* Tile 0x00 */\r\n  0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42, // plane 0\r\n  0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C, // plane 1\r\n};\r\n'
gb=$'/* tiles.chr */\r\nconst unsigned char tiles_8x8[] = {\r\n  /* Tile 0x00 */\r\n  0x3C,0x7E,0x7E,0x5E,0x42,0x7E,0x42,0x0A, // plane 0\r\n  0x42,0x7C,0x42,0x56,0x42,0x38,0x42,0x7C, // plane 1\r\n};\r\n'

click() {  # click <x> <y> [button], in the window's own pixels
  xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
}

# The visible window titled exactly `title`, waited for.
window_titled() {
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# The program's visible windows, its menus included.
windows_shown() {
  timeout 5 xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l
}

# Opens the context menu of the field at <x> <y>, waits until it shows, and
# chooses the entry with the mnemonic `key`.
choose_from_menu() {  # choose_from_menu <x> <y> <key>
  local before
  before=$(windows_shown)
  click "$1" "$2" 3
  for _ in $(seq 200); do
    if [ "$(windows_shown)" -gt "$before" ]; then
      xdotool key "$3"
      return 0
    fi
    sleep 0.05
  done
  fail "no context menu showed"
}

# Writes `text` over what the focused layout box holds.
write_box() {
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
}

start_spriteconv "$program"

# Ctrl+L in row 1 opens the layout window with the focus in From; To is
# one Tab further, and Enter there presses go. The result is focused and
# selected in the main window: Ctrl+C copies it.
offer clipboard "$nes"
click 368 52
xdotool key ctrl+v ctrl+l
window_titled 'Layout of the data of row 1' >/dev/null || fail "Ctrl+L opened no layout window"
write_box nes
xdotool key Tab
write_box gb
xdotool key Return
copy_and_expect "nes to gb" "$gb"

# Back again from the result's own context menu ("Convert &layout…"):
# From and To by their mnemonics, go two Tabs further (past the Array box)
# and Enter.
choose_from_menu 412 316 l
window_titled 'Layout of the result' >/dev/null || fail "the menu opened no layout window"
xdotool key alt+f
write_box gb
xdotool key alt+t
write_box nes
xdotool key Tab Tab Return
copy_and_expect "gb back to nes" "$nes"

# "&Split values in two" in row 2's context menu.
offer clipboard $'{0xabcd, 0x1234}; // 0x1\r\n'
click 368 132
xdotool key ctrl+a ctrl+v
choose_from_menu 368 132 s
copy_and_expect "split" $'{0xab, 0xcd, 0x12, 0x34}; // 0x1\r\n'

# Escape closes the layout window; the program goes on.
click 368 52
xdotool key ctrl+l
window_titled 'Layout of the data of row 1' >/dev/null || fail "Ctrl+L opened no layout window"
xdotool key Escape
for _ in $(seq 200); do
  timeout 5 xdotool search --onlyvisible --name '^Layout of ' >/dev/null 2>&1 || break
  sleep 0.05
done
! timeout 5 xdotool search --onlyvisible --name '^Layout of ' >/dev/null 2>&1 ||
  fail "Escape did not close the layout window"

kill -0 "$app" 2>/dev/null || fail "spriteconv ended: $(cat "$work/app.log")"
echo "PASS"
