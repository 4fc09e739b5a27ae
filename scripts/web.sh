#!/usr/bin/env bash
# Builds the web page into build/web/ (installing Emscripten and the Highway
# headers when missing):
# open build/web/index.html in a browser, from disk or from any static server
# (cd build/web && python3 -m http.server).
#   bash scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh emscripten libhwy-dev cmake make

# Debian's em++ finds the acorn module of its optimizer through NODE_PATH;
# without it the link fails.
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build/web-wasm -DCMAKE_BUILD_TYPE=Release \
  -DSPRITECONV_TESTS=OFF -DSPRITECONV_WEB_PAGE_DIR="$PWD/build/web" >/dev/null
cmake --build build/web-wasm --parallel "$(nproc 2>/dev/null || echo 2)"
echo "Built $PWD/build/web/index.html"
