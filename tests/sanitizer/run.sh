#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the test suite there: every test but the soak, or with --quick the unit and window tests
# alone. Called by test.sh once the packages are installed.
#
# The browser engine's own code runs inside our process (only its renderer and GPU processes are
# separate) and is not instrumented. Two things about it are set apart, nothing else:
# - its leaks at exit are suppressed by library name (tests/sanitizer/lsan.supp);
# - in the tests that host it (labels engine, e2e and reliability), new/delete size mismatches are
#   not checked: Chromium frees some objects through a base class with the sized delete, inside the
#   library (~WebContentsAdapter), which ASan reports and no suppression can name. Every other test
#   keeps that check. A new label whose tests start the engine belongs in the list below.
#
# The soak runs on a Release build instead (see test.sh): it measures the memory that the program
# keeps, which the sanitizers' own bookkeeping would swamp.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh

quick=no
[ "${1:-}" = --quick ] && quick=yes

mossbell_configure_sanitized build-asan
if [ $quick = yes ]; then
    mapfile -t quick_tests < <(mossbell_tests_labelled build-asan '^(unit|window)$')
    cmake --build build-asan --target "${quick_tests[@]}"
else
    cmake --build build-asan
fi

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
checks=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1

cd build-asan
if [ $quick = yes ]; then
    ASAN_OPTIONS=$checks ctest --output-on-failure --parallel 2 -L '^(unit|window)$'
    exit 0
fi
hosting_engine='^(engine|e2e|reliability)$'
ASAN_OPTIONS=$checks ctest --output-on-failure --parallel 2 -LE "^(engine|e2e|reliability|soak)$"
# The tests that host the engine spend most of their time waiting on pages and on the service's
# pace, each with a service and browsers of its own: four at a time keep two cores busy.
ASAN_OPTIONS=$checks:new_delete_type_mismatch=0 ctest --output-on-failure --parallel 4 \
    -L "$hosting_engine" -LE '^soak$'
