#!/usr/bin/env bash
# Inside an X session (e.g. under xvfb-run): starts a window manager if none runs, starts the
# program, presses "Calcola" with the start-up values and saves a screenshot of the main window
# with its frame.
# usage: screenshot.sh path/to/orlenza out.png
set -euo pipefail
. "$(dirname "$0")/testing.sh"
bin=$1
out=$2

start_window_manager
at_exit_end ${X11_WM_PID:-}
"$bin" &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by')
sleep 0.5
click_control "$wid" Command1
sleep 0.5
xdotool mousemove 0 0
import -window "$(frame_of "$wid")" "$out"
