#!/usr/bin/env bash
# Installs what is missing, builds, and starts Mossbell against the bundled demo service.
# Any arguments are passed to mossbell instead of --demo (for example: ./run.sh --settings my.ini).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mossbell_install_missing "${MOSSBELL_PACKAGES[@]}"
mossbell_build build

if [ $# -eq 0 ]; then
    set -- --demo
    echo "Mossbell demo: log in with any user name and the password \"demo\". For the real service run build/mossbell (see README.md)."
fi
if [ "$(id -u)" -eq 0 ]; then
    # Chromium will not start its sandbox for root; a desktop user's run keeps the sandbox.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/mossbell "$@"
