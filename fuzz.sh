#!/usr/bin/env bash
# Fuzzes every rule that reads outside input. Builds the libFuzzer targets of tests/fuzz with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, then runs each for SECONDS
# (default 300), two at a time, starting from its seed corpus in tests/fuzz/corpus/.
#
#     ./fuzz.sh [SECONDS]
#     ./fuzz.sh --build-only          builds the targets and runs none (test.sh builds them early)
#     ./fuzz.sh --no-build [SECONDS]  runs the targets already built
#
# Fails on any crash, leak, undefined behaviour, hang (one input running over 10 s) or broken
# property; the input that did it is kept in tests/fuzz/crashes/ with the target's log.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

build=yes
run=yes
case "${1:-}" in
    --build-only) run=no; shift ;;
    --no-build) build=no; shift ;;
esac
seconds=${1:-300}
if [ $# -gt 1 ] || ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: ./fuzz.sh [--build-only | --no-build] [SECONDS]" >&2
    exit 2
fi
targets=(leadingnumber listpage appliedpage listcopy daypicks mainpage answerlookup replyrules sortkeys bytestotext documentsnapshot)
parallel=2

if [ $build = yes ]; then
    mossbell_install_missing "${MOSSBELL_PACKAGES[@]}" "${MOSSBELL_FUZZ_PACKAGES[@]}"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        -DMOSSBELL_SANITIZE=ON -DMOSSBELL_FUZZ=ON -DMOSSBELL_TESTS=OFF -DMOSSBELL_WERROR=ON >/dev/null
    cmake --build build-fuzz --target fuzz_all
fi
[ $run = yes ] || exit 0

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
if command -v llvm-symbolizer >/dev/null; then
    ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
    export ASAN_SYMBOLIZER_PATH
fi

logs=build-fuzz/logs
crashes=tests/fuzz/crashes
mkdir -p "$logs" "$crashes"

# fuzz_one TARGET: runs one target; new inputs go to build-fuzz/corpus/TARGET, so the committed
# seeds stay as they are and later runs start from what earlier ones found.
fuzz_one() {
    local target=$1
    local corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$crashes/$target-" \
        "$corpus" "tests/fuzz/corpus/$target" >"$logs/$target.log" 2>&1
}

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    rm -f "$logs/$target.status"
    (if fuzz_one "$target"; then echo 0; else echo $?; fi >"$logs/$target.status") &
done
wait

failed=()
printf '%-18s %-6s %14s %10s\n' target result executions exec/s
for target in "${targets[@]}"; do
    result=passed
    if [ "$(cat "$logs/$target.status")" != 0 ]; then
        result=FAILED
        failed+=("$target")
    fi
    log=$logs/$target.log
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-18s %-6s %14s %10s\n' "$target" "$result" "${executions:--}" "${rate:--}"
done

for target in "${failed[@]}"; do
    echo
    echo "=== fuzz_$target failed (${seconds} s); log: $logs/$target.log"
    grep -E -A40 '^(==[0-9]+==ERROR|Property failed|.*runtime error:|SUMMARY)' "$logs/$target.log" | head -60
    ls "$crashes/$target-"* 2>/dev/null || true
done
[ ${#failed[@]} -eq 0 ]
