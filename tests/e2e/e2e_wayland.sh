#!/usr/bin/env bash
# The real program as a native Wayland client of weston, with no X display to fall back to:
# started, calculating, the error box, the photo window opened and closed, both titles switched,
# and closed; the title-bar buttons that Qt draws itself pressed, minimise and maximise included.
# Run inside an X session (CTest runs it under xvfb-run): weston runs on it, see tools/wayland.sh.
# usage: e2e_wayland.sh path/to/orlenza home-page-address
set -euo pipefail
bin=$1
home=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
. "$here/../../tools/wayland.sh"
make_work_folder

main_title="Orlenza by  Dravelli  - $home"
photo_title="Can antenna installata su una parabola rovesciata"
# The outer sizes of the windows on the output: the client areas with Qt's title bar and border.
main_size="642 405"
photo_size="294 384"

# A window's "width height left top" has the expected size.
sized() { [ "$(cut -d' ' -f1-2 <<<"$1")" = "$2" ]; }

# Waits until the only window on the output is the main window, whole; prints where it is.
main_window() {
    local rect
    for _ in $(seq 50); do
        rect=$(weston_window_rect)
        if sized "$rect" "$main_size"; then
            echo "$rect"
            return 0
        fi
        sleep 0.1
    done
    echo "found: ${rect:-only background}" >&2
    return 1
}

# Waits until a window of the photo window's size shows whole over the picture given (the output
# before it opened); prints where it is.
photo_window() {
    local rect
    for _ in $(seq 30); do
        weston_shot "$work/now.png"
        rect=$(new_window_rect "$1" "$work/now.png" $photo_size)
        if sized "$rect" "$photo_size"; then
            echo "$rect"
            return 0
        fi
        sleep 0.2
    done
    echo "found: ${rect:-no new window}" >&2
    return 1
}

# A request of the program's toplevels in weston's protocol log, e.g. 'set_title\("X"\)'.
requested() { printf 'xdg_toplevel@[0-9]+\\.%s' "$1"; }
titled() { requested "set_title\\(\"$1\"\\)"; }

start_weston "$work"
at_exit_end "$WESTON_PID"

recording_opener "$work"

PATH="$work/bin:$PATH" on_weston "$bin" 2>"$work/stderr" &
app=$!
at_exit_end "$app"

check "the main window is a Wayland toplevel with its title" wayland_logged "$(titled "$main_title")"
check "its size is fixed: 636 x 372" \
    bash -c "grep -Eq '$(requested 'set_min_size\(636, 372\)')' '$WESTON_LOG' && grep -Eq '$(requested 'set_max_size\(636, 372\)')' '$WESTON_LOG'"
main=$(main_window) || true
check "the main window shows whole, with Qt's title bar" sized "$main" "$main_size"
[ -n "$main" ] || finish

# Qt's title bar has a minimise button; the window refuses to stay minimised and is shown anew.
click_title_button "$main" minimise
check "minimising the main window reached the compositor" wayland_logged "$(requested 'set_minimized\(\)')"
check "the main window is shown anew" \
    wait_until 5 wayland_count_above "$(titled "$main_title")" 1
main=$(main_window) || true
check "the main window is back in view after minimising" sized "$main" "$main_size"
[ -n "$main" ] || finish

click_title_button "$main" maximise
sleep 0.5
rect=$(main_window) || true
check "the main window refuses to be maximised" [ "$rect" = "$main" ]

# The compositor's own key for full screen (weston: Super+Shift+F) on the active window.
click_in_window "$main" 100 100
xdotool key super+shift+f
sleep 0.5
rect=$(main_window) || true
check "the main window refuses full screen" [ "$rect" = "$main" ]

# Calculate with a diameter above the range.
weston_click_control "$main" Text2
xdotool key ctrl+a
xdotool type --delay 20 120
weston_click_control "$main" Command1
sleep 0.5
weston_shot "$work/results.png"
read -r _ _ left top <<<"$main"
for label in Label1 Label2 Label3 Label4; do
    check "red result in $label" has_red "$work/results.png" "${RESULT_LABEL[$label]}" \
        $((left + WAYLAND_FRAME[0])) $((top + WAYLAND_FRAME[1]))
done

# A text that is not a number: the error box, closed with its default button by the keyboard.
weston_click_control "$main" Text2
xdotool key ctrl+a
xdotool type --delay 20 abc
weston_click_control "$main" Command1
check "the error box opens" wayland_logged "$(titled 'Valore errato')"
box=$(grep -Eo "xdg_toplevel@[0-9]+\\.set_title\\(\"Valore errato\"\\)" "$WESTON_LOG" | tail -n 1 |
    sed 's/\..*//')
sleep 0.3
xdotool key Return
check "the error box closes with its default button" wayland_logged "$box\\.destroy\\(\\)"
weston_click_control "$main" Text2
xdotool key ctrl+a
xdotool type --delay 20 100

# The photo window.
weston_shot "$work/before-photo.png"
weston_click_control "$main" Command2
check "the photo window opens with its title" wayland_logged "$(titled "$photo_title")"
check "its size is fixed: 288 x 351" \
    bash -c "grep -Eq '$(requested 'set_max_size\(288, 351\)')' '$WESTON_LOG'"
photo=$(photo_window "$work/before-photo.png") || true
check "the photo window shows whole" sized "$photo" "$photo_size"

if [ -n "$photo" ]; then
    minimised=$(wayland_count "$(requested 'set_minimized\(\)')")
    click_title_button "$photo" minimise
    check "minimising the photo window reached the compositor" \
        wayland_logged "$(requested 'set_minimized\(\)')" 5
    check "more minimise requests than before" \
        [ "$(wayland_count "$(requested 'set_minimized\(\)')")" -gt "$minimised" ]
    photo=$(photo_window "$work/before-photo.png") || true
    check "the photo window is back in view after minimising" sized "$photo" "$photo_size"
fi

if [ -n "$photo" ]; then
    click_title_button "$photo" maximise
    sleep 0.5
    rect=$(photo_window "$work/before-photo.png") || true
    check "the photo window refuses to be maximised" [ "$rect" = "$photo" ]
fi

# A click on the drawing brings the main window to the front, over the photo window where they
# overlap; Foto brings the photograph back into view.
click_in_window "$main" 100 100
sleep 0.3
weston_click_control "$main" Command2
photo=$(photo_window "$work/before-photo.png") || true
check "Foto brings the photo window into view" sized "$photo" "$photo_size"

# The flag switches both titles.
weston_click_control "$main" Image3
check "the photo window's title follows the switch" \
    wayland_logged "$(titled 'Can antenna installed on a reversed dish')"
check "the main window's title follows the switch" \
    wayland_logged "$(titled "Orlenza by Dravelli  - $home")"

weston_click_control "$main" Label10
check "the link reaches the desktop's opener" file_has_line "$work/opened" "$home"

if [ -n "$photo" ]; then
    photo_toplevels=$(wayland_count 'xdg_toplevel@[0-9]+\.destroy\(\)')
    click_title_button "$photo" close
    check "the photo window's close button closes it" \
        wait_until 5 wayland_count_above 'xdg_toplevel@[0-9]+\.destroy\(\)' "$photo_toplevels"
    main_now=$(main_window) || true
    check "only the main window is left" [ "$main_now" = "$main" ]
fi

click_title_button "$main" close
check "the main window's close button ends the program" process_ended "$app" 10
if kill -0 "$app" 2>/dev/null; then
    echo "the program's last requests:" >&2
    grep -E 'xdg_toplevel@[0-9]+\.' "$WESTON_LOG" | tail -n 5 | sed 's/^/    /' >&2
    finish
fi
status=0
wait "$app" || status=$?
check "the program exited with status 0" [ "$status" -eq 0 ]
check "the program said nothing on standard error" [ ! -s "$work/stderr" ]
[ -s "$work/stderr" ] && sed 's/^/    /' "$work/stderr" >&2

finish
echo "all Wayland checks passed"
