#!/usr/bin/env bash
# Installs what is missing, builds, and starts Mossbell against the bundled demo service.
# Its arguments are passed to mossbell, after --demo unless they name a settings file of their own
# (./run.sh --day runs a day of the demo; ./run.sh --settings my.ini --day one of the service).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mossbell_install_missing "${MOSSBELL_PACKAGES[@]}"
mossbell_build build

demo=yes
for argument in "$@"; do
    case "$argument" in
        --settings | --settings=*) demo=no ;;
    esac
done
if [ $demo = yes ]; then
    set -- --demo "$@"
    echo "Mossbell demo: log in with any user name and the password \"demo\". For the real service run build/mossbell (see README.md)."
fi
if [ "$(id -u)" -eq 0 ]; then
    # Chromium will not start its sandbox for root; a desktop user's run keeps the sandbox.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/mossbell "$@"
