#!/bin/sh
# Takes the README's screenshots into docs/: the real window on the demo service, on a virtual X
# server. Needs Xvfb. Usage: tests/e2e/screenshots.sh [BUILD_DIR], from the repository's top
# folder, after building the mossbell-screenshots target.
set -eu
build=${1:-build}
display=:97
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb"' EXIT
while [ ! -e "/tmp/.X11-unix/X${display#:}" ]; do sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 MOSSBELL_BUILD_DIR=$build \
    "$build/tests/e2e/mossbell-screenshots" docs
