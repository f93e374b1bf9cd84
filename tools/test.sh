#!/usr/bin/env bash
# Builds and runs the whole test suite twice: once optimised with warnings as errors, once under
# AddressSanitizer and UndefinedBehaviorSanitizer with clang (which also fuzzes the calculation
# for a fixed time). Then prints the benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

for bench in build/ci/tools/*/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    # Without a display, as in CI, the feed window's latency is measured on Qt's offscreen
    # platform; the other benchmarks have no window.
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench"
    else
        "$bench"
    fi
done

echo "== start-up against an empty window"
tools/startup-bench/startup-bench.sh build/ci
