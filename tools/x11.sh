# Shell helpers for driving the program on an X server (sourced by testing.sh, which has the
# wait_until these use).

# Starts openbox unless a window manager already runs; its process id is then in X11_WM_PID,
# for the caller to end.
start_window_manager() {
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        return 0
    fi
    # Openbox announces itself on the root window before it is ready to manage windows; a window
    # mapped in between is never mapped (seen on new machines, where the first programs build the
    # font caches). Its start-up command runs once it is ready.
    local ready
    ready=$(mktemp -u)
    openbox --startup "touch $ready" >/dev/null 2>&1 &
    X11_WM_PID=$!
    if wait_until 30 test -e "$ready"; then
        rm -f "$ready"
        return 0
    fi
    echo "openbox did not start" >&2
    return 1
}

# Prints the id of the first visible window whose title matches the pattern, waiting for it.
wait_for_window() {
    timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# Prints the window manager's frame around a client window, or the window itself.
frame_of() {
    local parent root
    parent=$(xwininfo -id "$1" -tree | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    if [ -n "$parent" ] && [ "$parent" != "$root" ]; then
        echo "$parent"
    else
        echo "$1"
    fi
}

# Closes a window as its close box would, through the window manager (openbox: Alt+F4).
close_window() {
    timeout 10 xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4
}

# Succeeds when the window manager's frame around a client window is centred on the screen, to
# within one pixel.
frame_centred_on_screen() {
    local frame info x y width height screen_width screen_height
    frame=$(frame_of "$1")
    info=$(xwininfo -id "$frame")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    read -r screen_width screen_height < <(xwininfo -root | sed -n 's/^ *-geometry \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    echo "frame ${width}x$height at $x,$y on a ${screen_width}x$screen_height screen"
    (( ${screen_width} - 2 * x - width <= 2 && 2 * x + width - screen_width <= 2 &&
        screen_height - 2 * y - height <= 2 && 2 * y + height - screen_height <= 2 ))
}
