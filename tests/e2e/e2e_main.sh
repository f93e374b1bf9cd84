#!/usr/bin/env bash
# The real program on an X server with a window manager, driven by real input and read back
# through the window system. Run inside an X session (CTest runs it under xvfb-run).
# usage: e2e_main.sh path/to/orlenza home-page-address
set -euo pipefail
bin=$1
home=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
make_work_folder

start_window_manager
at_exit_end ${X11_WM_PID:-}

recording_opener "$work"

PATH="$work/bin:$PATH" "$bin" &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by')
sleep 0.5

check "the main window's frame is centred on the screen" frame_centred_on_screen "$wid"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
check "fixed size in the size hints" \
    grep -q "minimum size: 636 by 372" <<<"$hints"
check "maximum equals minimum" grep -q "maximum size: 636 by 372" <<<"$hints"
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //')
IFS=', ' read -r mflags mfunctions _ <<<"$motif"
check "Motif hints name the functions" [ $((mflags & 1)) -eq 1 ]
check "no minimise function" [ $((mfunctions & 8)) -eq 0 ]
check "no maximise function" [ $((mfunctions & 16)) -eq 0 ]
check "close function" [ $((mfunctions & 32)) -eq 32 ]
check "client area 636 x 372" \
    bash -c "xwininfo -id $wid | grep -q 'Width: 636' && xwininfo -id $wid | grep -q 'Height: 372'"
check "a normal window, with a task-bar button" \
    bash -c "xprop -id $wid _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL && ! xprop -id $wid _NET_WM_STATE | grep -q SKIP_TASKBAR"

import -window "$wid" "$work/before.png"
check "no results before a calculation" no_red "$work/before.png" "${RESULT_LABEL[Label1]}"

# Type a diameter above the range and calculate.
click_control "$wid" Text2
xdotool key ctrl+a
xdotool type --delay 20 120
click_control "$wid" Command1
sleep 0.7
xdotool mousemove 0 0
sleep 0.2
import -window "$wid" "$work/after.png"
for label in Label1 Label2 Label3 Label4; do
    check "red result in $label" has_red "$work/after.png" "${RESULT_LABEL[$label]}"
done

# The photo window: a utility window without a task-bar button, of fixed size.
click_control "$wid" Command2
photo=$(wait_for_window '^Can antenna installata su una parabola rovesciata$')
sleep 0.3
check "the photo window's frame is centred on the screen" frame_centred_on_screen "$photo"
check "the photo window is a utility window" \
    bash -c "xprop -id $photo _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY"
check "the photo window has no task-bar button" \
    bash -c "xprop -id $photo _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
check "the photo window has no owner" \
    bash -c "xprop -id $photo WM_TRANSIENT_FOR | grep -q 'not found'"
check "the photo window is 288 x 351 and fixed" \
    bash -c "xwininfo -id $photo | grep -q 'Width: 288' && xwininfo -id $photo | grep -q 'Height: 351' && xprop -id $photo WM_NORMAL_HINTS | grep -q 'maximum size: 288 by 351'"

# The flag switches both windows to English.
click_control "$wid" Image3
check "the photo window's title follows the switch" \
    wait_for_window '^Can antenna installed on a reversed dish$' 5
check "the main window's title follows the switch" \
    wait_for_window "^Orlenza by Dravelli  - $home\$" 5

# The link asks the desktop to open the home page.
click_control "$wid" Label10
check "the link reaches the desktop's opener" file_has_line "$work/opened" "$home"

# A double click acts once: on the flag it switches back to Italian, on the link it opens the
# page once more.
double_click_control "$wid" Image3
check "a double click on the flag switches the language once" \
    wait_for_window '^Can antenna installata su una parabola rovesciata$' 5
double_click_control "$wid" Label10
sleep 1
check "a double click on the link opens the page once" [ "$(grep -cxF "$home" "$work/opened")" -eq 2 ]

close_window "$wid"
check "closing the main window closes the photo window and ends the program" process_ended "$app"

# A photo window that the switch created hidden keeps nobody alive.
"$bin" &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by')
sleep 0.3
click_control "$wid" Image3
wait_for_window '^Orlenza by Dravelli' 5 >/dev/null
check "the switch shows no photo window" \
    bash -c "! xdotool search --onlyvisible --name 'reversed dish' >/dev/null"
close_window "$wid"
check "with a hidden photo window, closing the main window ends the program" process_ended "$app"

finish
echo "all end-to-end checks passed"
