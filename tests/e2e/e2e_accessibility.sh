#!/usr/bin/env bash
# The real program read through the accessibility bus, as a screen reader reads it: the text
# boxes are named by their captions, the buttons are push buttons, and pressing the calculate
# button through its accessible action makes the four results readable.
# Run inside an X session and a private D-Bus session (CTest runs it under xvfb-run and
# dbus-run-session, so nothing reaches the desktop's own buses).
# usage: e2e_accessibility.sh path/to/orlenza
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "no D-Bus session: run this under dbus-run-session" >&2
    exit 1
fi

# Only the private buses: an accessibility bus of the desktop would also reach the program.
unset AT_SPI_BUS_ADDRESS

# Debian's Python: the accessibility bindings are a Debian package, not a pip one.
python=/usr/bin/python3


start_window_manager
at_exit_end ${X11_WM_PID:-}

# The first call activates the accessibility bus. Started before the program, the bus is there
# when Qt looks for it, so the program registers at once instead of whenever it notices the bus.
timeout 10 dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$bin" &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by' 20) || {
    echo "FAIL: the main window did not appear" >&2
    exit 1
}

status=0
timeout 45 "$python" "$here/e2e_accessibility.py" "$app" || status=$?
if [ "$status" -eq 124 ]; then
    echo "FAIL: the accessibility checks did not finish in time" >&2
fi

# Being read must not hurt the program: it still runs and closes cleanly.
if ! kill -0 "$app" 2>/dev/null; then
    echo "FAIL: the program ended while it was being read" >&2
    exit 1
fi
close_window "$wid" || true
if ! process_ended "$app" 10; then
    echo "FAIL: the program did not end after its window was closed" >&2
    exit 1
fi
app_status=0
wait "$app" || app_status=$?
if [ "$app_status" -ne 0 ]; then
    echo "FAIL: the program exited with status $app_status" >&2
    exit 1
fi
echo "ok: the program closed cleanly"

[ "$status" -eq 0 ] && echo "all accessibility checks passed"
exit "$status"
