#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the whole test suite there. Called by test.sh once the packages are installed.
#
# The browser engine's own code runs inside our process (only its renderer and GPU processes are
# separate) and is not instrumented. Two things about it are set apart, nothing else:
# - its leaks at exit are suppressed by library name (tests/sanitizer/lsan.supp);
# - in the tests that host it (labels engine, e2e and reliability), new/delete size mismatches are
#   not checked: Chromium frees some objects through a base class with the sized delete, inside the
#   library (~WebContentsAdapter), which ASan reports and no suppression can name. Every other test
#   keeps that check. A new label whose tests start the engine belongs in the list below.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh

mossbell_build build-asan -DMOSSBELL_SANITIZE=ON -DMOSSBELL_TESTS=ON -DMOSSBELL_WERROR=ON

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
checks=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1

cd build-asan
hosting_engine='^(engine|e2e|reliability)$'
# The soak (thousands of offers, hundreds of applications) runs in the Release suite only: under
# the sanitizers it would take the better part of an hour and find nothing the shorter runs miss.
ASAN_OPTIONS=$checks ctest --output-on-failure --parallel 2 -LE "^(engine|e2e|reliability|soak)$"
ASAN_OPTIONS=$checks:new_delete_type_mismatch=0 ctest --output-on-failure --parallel 2 -L "$hosting_engine"
