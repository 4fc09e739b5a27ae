#!/usr/bin/env bash
# Builds the benchmarks in build/bench (installing Google Benchmark when it is
# missing) and runs them, each ending with a table of its figures against its
# goals. Arguments go to the conversions benchmark, e.g.
# --benchmark_filter=join or --benchmark_repetitions=9.
#   bash scripts/bench.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh g++ make cmake libbenchmark-dev

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DSPRITECONV_BENCH=ON \
  -DSPRITECONV_TESTS=OFF >/dev/null
cmake --build build/bench --parallel "$(nproc 2>/dev/null || echo 2)"

echo "Cores: $(nproc)"
build/bench/bench/conversions_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true "$@"
