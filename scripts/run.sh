#!/usr/bin/env bash
# Installs whichever Debian packages are missing, builds spriteconv and opens
# its window. Needs a display; without one, see the README's headless note.
#   bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# qt6-base-dev brings Qt and, through libqt6gui6, every X library that Qt's
# xcb platform plugin loads; a minimal machine has no font at all, so Qt
# would draw no text without fonts-dejavu-core. libpng-dev: the configure
# step finds libpng for spriteconv-cli, built from the same tree; libhwy-dev:
# Highway, for the conversions' scanner.
scripts/ensure-packages.sh g++ make cmake qt6-base-dev fonts-dejavu-core libpng-dev \
  libhwy-dev

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_TESTS=OFF
cmake --build build/run --parallel "$(nproc 2>/dev/null || echo 2)" --target spriteconv

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to open the window on. Without a screen, run it as" >&2
  echo "  xvfb-run -a bash scripts/run.sh" >&2
  echo "or  QT_QPA_PLATFORM=offscreen bash scripts/run.sh" >&2
  exit 1
fi
exec build/run/window/spriteconv
