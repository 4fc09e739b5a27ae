#!/usr/bin/env bash
# Makes the README's pictures: docs/window.png of the window,
# docs/preview.png of the preview window showing a sprite with a mask, and
# docs/layout.png of the layout window with its list of layouts. Builds
# the program, opens it in a virtual X server, and takes a picture of each.
#   bash scripts/screenshot.sh [window.png [preview.png [layout.png]]]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}
preview_out=${2:-docs/preview.png}
layout_out=${3:-docs/layout.png}

scripts/ensure-packages.sh g++ make cmake qt6-base-dev fonts-dejavu-core \
  libpng-dev libhwy-dev xvfb xdotool imagemagick

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_TESTS=OFF
cmake --build build/run --parallel 2 --target spriteconv

source scripts/xvfb.sh
start_xvfb 800x480x24
work=$(mktemp -d)

build/run/window/spriteconv </dev/null >/dev/null 2>&1 &
app=$!
stop_all() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap stop_all EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^boo!$' | head -n 1)
timeout 10 xdotool windowfocus --sync "$window"
sleep 1  # let the first paint land
mkdir -p "$(dirname "$out")"
timeout 20 import -window "$window" "$out"
echo "Wrote $out"

# A 2-bit-per-pixel sprite, layer 1 and layer 2, and a mask that leaves out
# the pixels around its outline, converted by row 3; then the preview of the
# result, from Ctrl+P in Text7.
type_into() {  # type_into <x> <y> <text>, in the window's own pixels
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool type --delay 2 "$3"
}
type_into 368 212 'layer1[] = {0x3C,0x42,0x42,0x42,0x7E,0x7E,0x7C,0x38};layer2[] = {0x7E,0x42,0x42,0x42,0x5E,0x0A,0x56,0x7C};'
type_into 368 252 'mask[] = {0x81,0x81,0x81,0x81,0x81,0x81,0x81,0x83};'
xdotool mousemove --window "$window" 608 236 click 1
xdotool mousemove --window "$window" 412 316 click 1
xdotool key ctrl+p
preview=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pixels of ' | head -n 1)
sleep 1
timeout 20 import -window "$preview" "$preview_out"
echo "Wrote $preview_out"

# The layout window opened by Ctrl+L in Text7, which still has the focus,
# its From list open: each window is taken on its own and laid on a plain
# background at its place.
xdotool key ctrl+l
layouts=$(timeout 20 xdotool search --sync --onlyvisible --name '^Layout of ' | head -n 1)
sleep 0.5
xdotool key alt+Down
sleep 1
list=$(xdotool search --onlyvisible --pid "$app" | grep -vx -e "$window" -e "$preview" -e "$layouts" | head -n 1)
parts=()
for id in "$layouts" $list; do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  timeout 20 import -window "$id" "$work/$id.png"
  parts+=("$id $X $Y")
done
margin=8
read -r left top right bottom < <(
  for part in "${parts[@]}"; do
    read -r id x y <<<"$part"
    echo "$x $y $(identify -format '%w %h' "$work/$id.png")"
  done | awk -v m=$margin '
    NR == 1 { l = $1; t = $2; r = $1 + $3; b = $2 + $4 }
    { if ($1 < l) l = $1; if ($2 < t) t = $2
      if ($1 + $3 > r) r = $1 + $3; if ($2 + $4 > b) b = $2 + $4 }
    END { print l - m, t - m, r + m, b + m }')
layers=(-size "$((right - left))x$((bottom - top))" xc:'#efefef')
for part in "${parts[@]}"; do
  read -r id x y <<<"$part"
  layers+=("$work/$id.png" -geometry "+$((x - left))+$((y - top))" -composite)
done
convert "${layers[@]}" "$layout_out"
echo "Wrote $layout_out"
