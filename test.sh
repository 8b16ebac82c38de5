#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
#
#     ./test.sh           every test once, our code under AddressSanitizer and UBSan (build-asan/);
#                         the soak, which measures memory, on a Release build (build/), beside
#                         the benchmark programs, built but not run; every fuzz target for 20 s
#                         (build-fuzz/)
#     ./test.sh --quick   the unit and window tests alone, in build-asan/, for the edit-build-test
#                         loop
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

# Each stage says when it begins, in seconds since the start, so that a slow one shows.
stage() {
    echo "== $1 (at ${SECONDS} s)"
}

quick=no
case "${1:-}" in
    "") ;;
    --quick) quick=yes ;;
    *)
        echo "usage: ./test.sh [--quick]" >&2
        exit 2
        ;;
esac

if [ $quick = yes ]; then
    mossbell_install_missing "${MOSSBELL_PACKAGES[@]}"
    exec tests/sanitizer/run.sh --quick
fi

stage "installing what is missing"
mossbell_install_missing "${MOSSBELL_PACKAGES[@]}" "${MOSSBELL_TEST_PACKAGES[@]}" \
    "${MOSSBELL_FUZZ_PACKAGES[@]}" "${MOSSBELL_BENCH_PACKAGES[@]}"
stage "building the sanitized tests"
mossbell_configure_sanitized build-asan
cmake --build build-asan

# While the sanitized suite runs (its engine and end-to-end tests mostly wait on pages and on the
# service's pace), the soak's Release build and the fuzz targets are built beside it at the lowest
# priority, so that they take only the time the tests leave idle. The Release build compiles the
# benchmark programs too, without running them: a change to an interface they use breaks the gate,
# not a later ./bench.sh.
logs=build-asan/side-builds
mkdir -p "$logs"
(
    nice -n 19 cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSBELL_TESTS=ON \
        -DMOSSBELL_BENCH=ON -DMOSSBELL_WERROR=ON >/dev/null
    nice -n 19 cmake --build build --target tst_soak mossbell-benchmarks
) >"$logs/release.log" 2>&1 &
release_build=$!
(nice -n 19 ./fuzz.sh --build-only) >"$logs/fuzz.log" 2>&1 &
fuzz_build=$!

stage "running every test but the soak, sanitized"
suite=0
tests/sanitizer/run.sh || suite=$?

stage "waiting for the soak's build, the benchmark programs and the fuzz targets"
side_builds=0
wait "$release_build" || { side_builds=1; tail -40 "$logs/release.log"; }
wait "$fuzz_build" || { side_builds=1; tail -40 "$logs/fuzz.log"; }
if [ $suite -ne 0 ] || [ $side_builds -ne 0 ]; then
    exit 1
fi

# The soak, alone: nothing else may slow its pages or share the memory it measures.
stage "running the soak"
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    # Chromium refuses to start its sandbox as root; tests run as root on CI.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
ctest --test-dir build --output-on-failure -L '^soak$'

# Every fuzz target for a short run, from its corpus.
stage "fuzzing"
./fuzz.sh --no-build 20
stage "done"
