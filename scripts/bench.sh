#!/usr/bin/env bash
# Builds the benchmarks in build/bench (installing Google Benchmark and Qt
# when missing) and runs them: the conversions, the preview's drawing,
# spriteconv-cli end to end,
# then the window in a virtual X server, pasting from xclip; then builds the
# web page (scripts/web.sh) and times its WebAssembly conversions in Node
# beside the native ones. Each ends with a table of its figures against its
# goals. Arguments go to the three native programs, e.g.
# --benchmark_filter=1MiB or --benchmark_repetitions=9.
#   bash scripts/bench.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ make cmake libbenchmark-dev libpng-dev libhwy-dev qt6-base-dev \
  fonts-dejavu-core xvfb xauth xclip

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_BENCH=ON \
  -DSPRITECONV_WINDOW=ON -DSPRITECONV_CLI=ON \
  -DSPRITECONV_TESTS=OFF >/dev/null
cmake --build build/bench --parallel "$(nproc 2>/dev/null || echo 2)"

options=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@")
echo "Cores: $(nproc)"
build/bench/bench/conversions_bench "${options[@]}"
build/bench/bench/preview_bench "${options[@]}"
build/bench/bench/cli_bench "${options[@]}"
source scripts/xvfb.sh
start_xvfb 1024x768x24
QT_QPA_PLATFORM=xcb build/bench/bench/window_bench "${options[@]}"

echo
echo "WebAssembly conversions (the web page's module, in Node)"
bash scripts/web.sh >/dev/null
node web/bench/web_bench.js build/web build/bench/bench/conversions_bench
