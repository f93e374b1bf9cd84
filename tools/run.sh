#!/usr/bin/env bash
# Builds Orlenza and starts it. Where there is no display, it starts it on a virtual X server
# instead, takes a screenshot and says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bin=build/release/app/orlenza

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin"
fi

shot=build/release/orlenza.png
echo "There is no display here: starting Orlenza on a virtual X server for a screenshot."
xvfb-run -a -s "-screen 0 1024x768x24" tools/screenshot.sh "$bin" "$shot"
echo "Screenshot of the running program: $PWD/$shot"
echo "To use the program itself, run $PWD/$bin from a graphical session."
