#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mossbell_install_missing "${MOSSBELL_PACKAGES[@]}"
mossbell_build build -DMOSSBELL_WERROR=ON -DMOSSBELL_TESTS=ON

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    # Chromium refuses to start its sandbox as root; tests run as root on CI.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
cd build
ctest --output-on-failure --parallel 2
cd ..

# The same suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
tests/sanitizer/run.sh
# Every fuzz target for a short run.
./fuzz.sh 20
