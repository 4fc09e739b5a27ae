#!/usr/bin/env bash
# Renders the 48 x 48 PNG icon from the SVG. The PNG is committed, so the build
# needs no SVG renderer; run this again after changing spriteconv.svg.
#   packaging/icons/make-png.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/ensure-packages.sh" librsvg2-bin
rsvg-convert --width 48 --height 48 --format png \
  --output "$here/spriteconv-48.png" "$here/spriteconv.svg"
