#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ make cmake libgtest-dev desktop-file-utils dpkg-dev file

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_WERROR=ON
cmake --build build/ci --parallel "$jobs"
ctest --test-dir build/ci --output-on-failure --parallel "$jobs"
