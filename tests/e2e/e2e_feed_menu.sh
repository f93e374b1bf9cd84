#!/usr/bin/env bash
# The real program's context menu on an X server, driven by real input: it starts the feed
# window beside the program, with an argument list, and where there is none it offers no menu.
# A stand-in orlenza-feed records its arguments. Run inside an X session (CTest runs it under
# xvfb-run).
# usage: e2e_feed_menu.sh path/to/orlenza
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
make_work_folder

start_window_manager
at_exit_end ${X11_WM_PID:-}

# The program alone in one folder, and with the stand-in beside it in another. Each start of the
# stand-in writes one file, one argument a line.
mkdir "$work/alone" "$work/with-feed" "$work/started"
cp "$bin" "$work/alone/orlenza"
cp "$bin" "$work/with-feed/orlenza"
cat >"$work/with-feed/orlenza-feed" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/started/\$\$"
EOF
chmod +x "$work/with-feed/orlenza-feed"

visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
# The arguments of the one start so far, on one line.
started() { cat "$work"/started/* 2>/dev/null | paste -sd ' '; }
one_start() { [ "$(find "$work/started" -type f | wc -l)" -eq 1 ]; }

# Right-clicks the window at a point of its client area and chooses the menu's first item; how
# many windows the program showed with the menu open is in menu_windows.
choose_feed() {
    rm -f "$work"/started/*
    local before
    before=$(visible_windows "$app")
    xdotool mousemove --window "$1" "$2" "$3" click 3
    # The menu shows in its own time on a loaded machine.
    menu_open() { [ "$(visible_windows "$app")" -gt "$before" ]; }
    wait_until 10 menu_open || true
    menu_windows=$(visible_windows "$app")
    xdotool key Down Return
    wait_until 5 one_start || true
}

"$work/with-feed/orlenza" &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by')
sleep 0.3

# A diameter above the range, from the drawing's black panel.
click_control "$wid" Text2
xdotool key ctrl+a
xdotool type --delay 20 120
choose_feed "$wid" 300 20
check "the menu is a window of its own" [ "$menu_windows" -gt 1 ]
check "the menu starts orlenza-feed beside the program, with the diameter clamped" \
    [ "$(started)" = "-f 2450 -d 110 --language it" ]

# In English, a frequency that does not calculate, from the section of the can: the last values
# that did, and no message box.
click_control "$wid" Image3
xdotool mousemove --window "$wid" 166 348 click 1
xdotool key ctrl+a
xdotool type --delay 20 abc
choose_feed "$wid" 445 100
check "a text that does not calculate gives the last good values, and says so" \
    [ "$(started)" = "-f 2450 -d 110 --language en --last-good" ]
check "no message box" bash -c "! xdotool search --onlyvisible --name '^Valore errato$'"
close_window "$wid"
check "closing the main window ends the program" process_ended "$app"

# Without orlenza-feed beside it, a right-click opens no window at all.
"$work/alone/orlenza" &
alone=$!
at_exit_end "$alone"
wid=$(wait_for_window '^Orlenza by')
sleep 0.3
before=$(visible_windows "$alone")
xdotool mousemove --window "$wid" 300 20 click 3
sleep 0.5
check "without the feed window, no menu" [ "$(visible_windows "$alone")" -eq "$before" ]
xdotool key Escape
close_window "$wid"
check "that program ends as well" process_ended "$alone"
finish
