#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time, then
# prints per target the executions and the findings. New interesting inputs
# go to build/fuzz/fuzz/corpus/<target>/ (kept between runs, not committed);
# inputs that fail go to fuzz/found/<target>/, which the test command runs as
# regression tests: commit them with the fix. Exits non-zero on a finding.
#   bash scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
targets=(join_byte_pairs_fuzzer interleave_planes_fuzzer interleave_planes_mask_fuzzer
  layouts_fuzzer scanner_fuzzer pictures_fuzzer)

scripts/ensure-packages.sh make cmake clang-14 libclang-rt-14-dev libhwy-dev

cmake --preset fuzz >/dev/null
cmake --build build/fuzz --parallel "$(nproc 2>/dev/null || echo 2)"

summary=()
failed=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/fuzz/corpus/$target
  found=fuzz/found/$target
  log=build/fuzz/fuzz/$target.log
  mkdir -p "$corpus" "$found"
  before=$(find "$found" -type f | wc -l)
  echo "== $target: ${seconds} s"
  status=0
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$found/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  findings=$(( $(find "$found" -type f | wc -l) - before ))
  if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ]; then
    failed=1
    grep -E '^(FAILED|SUMMARY|==[0-9]+==ERROR)|runtime error' "$log" | head -5 || true
    echo "   see $log; failing input in $found/"
  fi
  rmdir --ignore-fail-on-non-empty "$found" "fuzz/found" 2>/dev/null || true
  summary+=("$(printf '%-32s %12s executions  %d findings' "$target" "${runs:-?}" "$findings")")
done

echo
printf '%s\n' "${summary[@]}"
exit "$failed"
