#!/usr/bin/env bash
# Builds in Release into build/ and runs every benchmark against its baseline in one run:
# one line per figure at the end, the figures in build/bench.json (see docs/benchmarks.md).
# Exit status 1 when a figure misses its goal. Extra arguments go to mossbell-bench (Google
# Benchmark's options, e.g. --benchmark_repetitions=3 for a quicker, rougher run).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mossbell_install_missing "${MOSSBELL_PACKAGES[@]}" "${MOSSBELL_BENCH_PACKAGES[@]}" curl
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSBELL_BENCH=ON >/dev/null
cmake --build build --target mossbell-benchmarks

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    # Chromium will not start its sandbox for root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# Repetitions of every benchmark are interleaved at random, so that ours and its baseline are
# measured alternately under the same conditions; figures compare medians.
exec build/mossbell-bench --bench-json build/bench.json \
    --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true "$@"
