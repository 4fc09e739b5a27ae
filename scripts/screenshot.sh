#!/usr/bin/env bash
# Makes the README's pictures: docs/window.png of the window, and
# docs/preview.png of the preview window showing a sprite with a mask. Builds
# the program, opens it in a virtual X server, and takes a picture of each.
#   bash scripts/screenshot.sh [window.png [preview.png]]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}
preview_out=${2:-docs/preview.png}

scripts/ensure-packages.sh g++ make cmake qt6-base-dev fonts-dejavu-core \
  libpng-dev libhwy-dev xvfb xdotool imagemagick

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_TESTS=OFF
cmake --build build/run --parallel 2 --target spriteconv

source scripts/xvfb.sh
start_xvfb 800x480x24

build/run/window/spriteconv </dev/null >/dev/null 2>&1 &
app=$!
stop_all() { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; stop_xvfb; }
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
