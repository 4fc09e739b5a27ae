#!/usr/bin/env bash
# Makes docs/repaint.png, the README's before-and-after picture of "Edit the
# pixels": a ball of two planes and a mask is exported with spriteconv-cli
# preview, two pixels are painted into the PNG with ImageMagick as a pixel
# editor would, the PNG is repainted into the ball's text, and the text's
# preview before and after is set side by side.
#   bash scripts/repaint-picture.sh [repaint.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/repaint.png}")

scripts/ensure-packages.sh g++ make cmake libpng-dev imagemagick fonts-dejavu-core

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_TESTS=OFF \
  -DSPRITECONV_WINDOW=OFF -DSPRITECONV_PACKAGING=OFF >/dev/null
cmake --build build/run --parallel 2 --target spriteconv-cli
cli=$(realpath build/run/cli/spriteconv-cli)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > ball.inc <<'TEXT'
const unsigned char ball[] = {  /* layer 1, layer 2, mask */
  0x3c,0x3c,0xc3, 0x72,0x4e,0x81, 0xd1,0x8f,0x00, 0xe1,0x9f,0x00,
  0x83,0xff,0x00, 0x87,0xff,0x00, 0x5e,0x7e,0x81, 0x3c,0x3c,0xc3,
};
TEXT
"$cli" preview --layout interleaved2m -o ball.png ball.inc
# Two white pixels, as any pixel editor paints them.
convert ball.png -fill white -draw 'point 3,4' -draw 'point 5,4' edited.png
"$cli" repaint --layout interleaved2m ball.inc edited.png > repainted.inc
diff ball.inc repainted.inc || true

"$cli" preview --layout interleaved2m -o before.png --scale 16 ball.inc
"$cli" preview --layout interleaved2m -o after.png --scale 16 repainted.inc
# Transparent pixels over the checkerboard of the window and the page: cells
# of half a pixel, in the light scheme's tints (preview::CheckerFor).
convert -size 16x16 xc:'#b8ccff' -fill '#94b0f4' -draw 'rectangle 8,0 15,7' \
  -draw 'rectangle 0,8 7,15' cell.png
label() {
  convert -size "$(identify -format %wx%h "$1")" tile:cell.png "$1" -composite \
    -bordercolor white -border 8 -font DejaVu-Sans -pointsize 18 -gravity south \
    -splice 0x30 -annotate +0+6 "$2" "$3"
}
label before.png 'before' before_labelled.png
label after.png 'after' after_labelled.png
convert before_labelled.png after_labelled.png -background white -gravity center \
  +append "$out"
echo "wrote $out"
