#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# qt6-base-dev and fonts-dejavu-core for the window and its tests; xvfb,
# xauth, xdotool and xclip for driving the real program in an X server;
# desktop-file-utils, dpkg-dev and file for the install and package tests.
scripts/ensure-packages.sh g++ make cmake libgtest-dev \
  qt6-base-dev fonts-dejavu-core xvfb xauth xdotool xclip \
  desktop-file-utils dpkg-dev file

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_WERROR=ON
cmake --build build/ci --parallel "$jobs"
ctest --test-dir build/ci --output-on-failure --parallel "$jobs"
