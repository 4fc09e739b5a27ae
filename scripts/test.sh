#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# libhwy-dev (Highway) for the conversions' scanner, natively and in the web
# page; qt6-base-dev and fonts-dejavu-core for the window and its tests; xvfb,
# xauth, xdotool, xclip and x11-utils (xprop) for driving the real program in
# an X server, and imagemagick for the screenshots of its preview window;
# libpng-dev for spriteconv-cli's PNG previews;
# desktop-file-utils, dpkg-dev and file for the install and package tests,
# with man-db to read the manual pages, appstream to validate the metainfo
# and lintian to check the package;
# libbenchmark-dev for the benchmarks, clang-14 and libclang-rt-14-dev for the
# fuzz targets; emscripten for the web page, chromium, chromium-driver and
# python3-selenium for testing it in a real browser.
scripts/ensure-packages.sh g++ make cmake libgtest-dev libpng-dev libhwy-dev \
  qt6-base-dev fonts-dejavu-core xvfb xauth xdotool xclip x11-utils \
  imagemagick \
  desktop-file-utils dpkg-dev file man-db appstream lintian \
  libbenchmark-dev clang-14 libclang-rt-14-dev \
  emscripten chromium chromium-driver python3-selenium

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_WERROR=ON \
  -DSPRITECONV_BENCH=ON -DSPRITECONV_WEB=ON
cmake --build build/ci --parallel "$jobs"
ctest --test-dir build/ci --output-on-failure --parallel "$jobs"

# The conversions, the preview's pixel model, their tests and the command line
# (none of them uses Qt) once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: any finding ends its test with a failure.
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSPRITECONV_WERROR=ON \
  -DSPRITECONV_WINDOW=OFF -DSPRITECONV_PACKAGING=OFF --no-warn-unused-cli \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build/asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure --parallel "$jobs"

# The fuzz targets (clang, libFuzzer) over their seed corpora and every input
# that earlier fuzzing runs found.
cmake --preset fuzz
cmake --build build/fuzz --parallel "$jobs"
ctest --test-dir build/fuzz/fuzz --output-on-failure --parallel "$jobs"
