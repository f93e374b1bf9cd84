#!/usr/bin/env bash
# Makes the README's picture, docs/screenshot.png, from the real program: builds it with the
# release preset (or takes the one in a given build folder), starts it on a virtual X server
# with a window manager, presses "Calcola" with the start-up values and saves the main window
# with its frame.
# usage: tools/readme-screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/testing.sh

if [ $# -ge 1 ]; then
    build=$1
else
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)"
    build=build/release
fi

make_work_folder
# A decimal point in the results, whatever the caller's locale.
LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24" \
    tools/screenshot.sh "$build/app/orlenza" "$work/shot.png"
mkdir -p docs
# Without time stamps, the file changes only when the picture does.
convert "$work/shot.png" -strip docs/screenshot.png
echo "wrote $PWD/docs/screenshot.png"
