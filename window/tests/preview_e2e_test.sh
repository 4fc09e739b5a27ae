#!/usr/bin/env bash
# Drives the real spriteconv in a virtual X server: a sprite with a mask is
# typed into row 3 and converted, "Show as pixels…" is chosen from Text7's
# context menu, and a screenshot of the preview window must show the sprite,
# every pixel a square of its grey, with the checkerboard where the mask
# leaves pixels out. The same sprite, converted to a layout of its own by the
# layout window, must show the same picture. The picture is saved through the
# file dialog, one pixel changed with ImageMagick, and loaded back: the
# result's text changes in that pixel's digits alone.
#   preview_e2e_test.sh path/to/spriteconv
# Every wait is bounded; a hang ends as a failure.
set -euo pipefail

program=$1
source "$(dirname "$0")/e2e_lib.sh"
need_tools xdotool xclip import convert

start_spriteconv "$program"

click() {  # click <x> <y> [button], in the window's own pixels
  xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
}

# Two rows of a 2-bit-per-pixel sprite, and a mask that leaves out the first
# and the last pixel of each row.
click 368 212
xdotool type --delay 5 '{0x3C,0x42};{0x7E,0x42};'
click 368 252
xdotool type --delay 5 '{0x81,0x81};'
click 608 236  # row 3's go
# Text7's context menu; its last entry is "Show as pixels…". A busy machine
# may open the menu late: where no preview shows, Escape closes whatever
# opened and the menu is asked for again.
preview=
for _ in $(seq 5); do
  click 412 316 3
  sleep 1
  xdotool key Up Return
  preview=$(timeout 5 xdotool search --sync --onlyvisible --name '^Pixels of the result$' | head -n 1) || true
  [ -z "$preview" ] || break
  xdotool key Escape
done
[ -n "$preview" ] || fail "the preview never showed"

# The checkerboard's two tints appear nowhere else in the window, so the top
# left of them is the top left of the sprite, whose first pixel is left out.
# Each sprite pixel must fill its square of zoom x zoom screen pixels: its
# centre and two corners are looked at.
check_pixels() {  # check_pixels <screenshot.png>
  convert "$1" -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\1 \2 \3/p' |
    awk -v zoom=16 -v rows=".233332. .300003." -v checks='^(B8CCFF|94B0F4)$' '
      {
        colour[$1 " " $2] = $3
        if ($3 ~ checks && (top == "" || $2 < top || ($2 == top && $1 < left))) {
          top = $2; left = $1
        }
      }
      END {
        if (top == "") { print "no checkerboard"; exit 1 }
        split("FFFFFF AAAAAA 555555 000000", grey, " ")
        split(1 " " zoom / 2 " " zoom - 2, offsets, " ")
        count = split(rows, row, " ")
        for (r = 1; r <= count; r++) {
          for (c = 1; c <= length(row[r]); c++) {
            want = substr(row[r], c, 1)
            for (k = 1; k <= 3; k++) {
              x = left + (c - 1) * zoom + offsets[k]
              y = top + (r - 1) * zoom + offsets[k]
              got = colour[x " " y]
              ok = want == "." ? got ~ checks : got == grey[want + 1]
              if (!ok) wrong = wrong " pixel (" c - 1 "," r - 1 ") at " x "," y " is " got
            }
          }
        }
        if (wrong != "") { print "the pixels differ from the sprite:" wrong; exit 1 }
      }'
}

# The preview draws at once; give the paint a moment to reach the screen.
expect_sprite() {  # expect_sprite <what>
  local verdict=
  for _ in $(seq 20); do
    sleep 0.25
    timeout 20 import -window "$preview" "$work/shot.png" || continue
    verdict=$(check_pixels "$work/shot.png") && return 0
  done
  fail "$1: $verdict"
}
expect_sprite "after row 3"

# The same sprite as planes one after the other, typed into row 1 (Tab goes
# there from Text7, which kept the focus), converted by the layout window to
# a layout of the user's own, the mask first. The preview of the result
# draws it in that layout: the same picture.
xdotool key Tab
xdotool type --delay 5 '{0x3C,0x42, 0x7E,0x42, 0x81,0x81};'
xdotool key ctrl+l
timeout 10 xdotool search --sync --onlyvisible --name '^Layout of the data of row 1$' >/dev/null ||
  fail "Ctrl+L opened no layout window"
xdotool key ctrl+a
xdotool type --delay 5 planar2m
xdotool key Tab ctrl+a
xdotool type --delay 5 'm,0,1'
xdotool key Return
expect_sprite "after a layout conversion to m,0,1"

# Answers the file dialog titled `title` with `path`, typed into its file
# name box, and waits until it is gone.
answer_dialog() {  # answer_dialog <title> <path>
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    fail "no dialog \"$1\" showed"
  timeout 10 xdotool windowfocus --sync "$dialog" || true
  xdotool type --delay 5 "$2"
  xdotool key Return
  for _ in $(seq 200); do
    timeout 5 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the dialog \"$1\" stayed open"
}

# "&Save image…" writes the picture one pixel per pixel: the sprite's greys,
# alpha 0 where the mask leaves pixels out.
timeout 10 xdotool windowfocus --sync "$preview" || fail "the preview took no focus"
xdotool key alt+s
answer_dialog 'Save image' "$work/sprite.png"
[ -s "$work/sprite.png" ] || fail "Save image wrote nothing"
saved=$(convert "$work/sprite.png" -depth 8 txt:- |
  sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-F]\{8\}\).*/\2 \1 \3/p' | sort -n -k1 -k2 |
  awk 'BEGIN { digit["FFFFFFFF"] = 0; digit["AAAAAAFF"] = 1
               digit["555555FF"] = 2; digit["000000FF"] = 3 }
       { pixel = $3 ~ /00$/ ? "." : ($3 in digit) ? digit[$3] : "?"
         printf "%s%s", ($2 == 0 && NR > 1 ? " " : ""), pixel }')
[ "$saved" = ".233332. .300003." ] || fail "the saved picture is [$saved]"

# One pixel made black in another program; "Load &image…" writes it back
# into the result's own text: plane 0 of the first row gains a bit.
convert "$work/sprite.png" -fill '#000000' -draw 'point 1,0' "PNG32:$work/edited.png"
timeout 10 xdotool windowfocus --sync "$preview" || fail "the preview took no focus"
xdotool key alt+i
answer_dialog 'Load image' "$work/edited.png"
copy_and_expect "the repainted result" '{0x81,0x7C, 0x7E,0x81, 0x42,0x42};'

kill -0 "$app" 2>/dev/null || fail "spriteconv ended: $(cat "$work/app.log")"
echo "PASS"
