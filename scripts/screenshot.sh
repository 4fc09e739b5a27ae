#!/usr/bin/env bash
# Makes the README's picture of the window, docs/window.png: builds the
# program, opens it in a virtual X server and takes a picture of its window.
#   bash scripts/screenshot.sh [out.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}

scripts/ensure-packages.sh g++ make cmake qt6-base-dev fonts-dejavu-core \
  xvfb xdotool imagemagick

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
