#!/usr/bin/env bash
# Builds and runs the whole test suite twice: once optimised with warnings as errors, once under
# AddressSanitizer and UndefinedBehaviorSanitizer with clang (which also fuzzes the calculation
# for a fixed time). Then builds the Windows package and tests its window under Wine, and prints
# the benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The window for Windows: its Qt is built once and kept outside the repository.
tools/windows/build.sh --jobs "$jobs" --linux build/ci/app/orlenza

for bench in build/ci/tools/*/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
done

echo "== start-up against an empty window"
tools/startup-bench/startup-bench.sh build/ci
