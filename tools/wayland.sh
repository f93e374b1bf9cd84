# Shell helpers for driving the program on weston (sourced after testing.sh). Weston runs on the X
# server of the test through its X11 back end, which gives it a seat: the program, a native
# Wayland client, gets real pointer and keyboard input through the compositor, sent with xdotool
# into weston's output window. What the program asks of the compositor is read back from weston's
# protocol log, and what it shows from screenshots of the output.

# The output's background: one colour, so that anything else on it belongs to a window.
WESTON_BACKGROUND='#204060'
# The frame that Qt's own title bar adds around a client area on Wayland: left, top, right, bottom.
WAYLAND_FRAME=(3 30 3 3)

# Starts weston on the X server in the given folder, with a socket of its own; sets WESTON_PID,
# WESTON_WID (its output window), WESTON_LOG and, for the clients, WESTON_DISPLAY and
# XDG_RUNTIME_DIR. The caller ends WESTON_PID.
start_weston() {
    local dir=$1
    mkdir -m 700 -p "$dir/runtime"
    export XDG_RUNTIME_DIR=$dir/runtime
    WESTON_DISPLAY=orlenza-$$
    WESTON_LOG=$dir/weston.log
    cat >"$dir/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff${WESTON_BACKGROUND#\#}
panel-position=none
animation=none
close-animation=none
startup-animation=none
[input-method]
# No on-screen keyboard over the windows: the seat has a real one.
path=/bin/true
INI
    weston --backend=x11-backend.so --width=1024 --height=768 --use-pixman \
        --socket="$WESTON_DISPLAY" --config="$dir/weston.ini" \
        --debug --logger-scopes=log,proto --log="$WESTON_LOG" >/dev/null 2>&1 &
    WESTON_PID=$!
    WESTON_WID=$(timeout 20 xdotool search --sync --onlyvisible --class '^Weston Compositor$' |
        head -n 1) || true
    if [ -z "$WESTON_WID" ]; then
        echo "weston did not start" >&2
        kill "$WESTON_PID" 2>/dev/null || true
        return 1
    fi
    wait_until 10 weston_shell_ready && return 0
    echo "weston's shell did not start" >&2
    kill "$WESTON_PID" 2>/dev/null || true
    return 1
}

# The shell is ready once it has drawn the background.
weston_shell_ready() {
    [ "$(weston_window_rect)" = "" ] && grep -q 'weston_desktop_shell.*configure' "$WESTON_LOG"
}

# Runs a program as a client of weston, and nothing else: no X display to fall back to. The
# program takes the place of the shell that runs this, so that in "on_weston program &" $! is the
# program itself.
on_weston() {
    exec env -u DISPLAY WAYLAND_DISPLAY="$WESTON_DISPLAY" "$@"
}

# Weston draws its pointer on the output wherever it was last; parked in the top-left corner, it
# covers at most this square there.
WESTON_POINTER_SQUARE=32
park_pointer() {
    xdotool mousemove 0 0
}

# Saves a picture of weston's output.
weston_shot() {
    park_pointer
    sleep 0.3
    import -window "$WESTON_WID" "$1"
}

# Prints "width height left top" of everything on the output that is not background, or nothing
# when there is only background.
weston_window_rect() {
    local shot
    shot=$(mktemp --suffix=.png)
    weston_shot "$shot"
    convert "$shot" +repage -fill "$WESTON_BACKGROUND" \
        -draw "rectangle 0,0 $((WESTON_POINTER_SQUARE - 1)),$((WESTON_POINTER_SQUARE - 1))" \
        -bordercolor "$WESTON_BACKGROUND" -border 1 -trim \
        -format '%w %h %X %Y\n' info: 2>/dev/null |
        awk '$1 > 1 || $2 > 1 { print $1, $2, $3 - 1, $4 - 1 }'
    rm -f "$shot"
}

# Prints "width height left top" of a window of the given size that appeared between two
# pictures of the output: the place of that size, within the largest region that differs, that
# covers the most changed pixels. (Other changes, such as the title of a window that lost the
# focus, may touch the new window and widen the region.)
# usage: new_window_rect before.png after.png width height
new_window_rect() {
    local mask region bw bh bx by ox oy
    mask=$(mktemp --suffix=.png)
    compare -metric AE "$1" "$2" -compose src -highlight-color white -lowlight-color black \
        "$mask" 2>/dev/null || true
    region=$(convert "$mask" -threshold 50% -define connected-components:verbose=true \
        -define connected-components:area-threshold=2000 -connected-components 8 null: |
        awk '$NF == "gray(255)" { split($2, b, /[x+]/); print b[1], b[2], b[3], b[4]; exit }')
    read -r bw bh bx by <<<"$region"
    if [ -z "$region" ] || [ "$bw" -lt "$3" ] || [ "$bh" -lt "$4" ]; then
        rm -f "$mask"
        echo "$region"
        return 0
    fi
    # The offset of the densest run of n values among the means of the region's columns (or
    # rows): densest geometry-of-the-means n
    densest() {
        convert "$mask" -crop "${bw}x${bh}+${bx}+${by}" +repage -colorspace gray -filter box \
            -resize "$1" -depth 16 -compress none pgm:- |
            tr -s ' \n' '\n\n' | tail -n +5 |
            awk -v n="$2" '{ v[NR - 1] = $1 }
                END { best = -1; for (o = 0; o + n <= NR; o++) { s = 0
                        for (i = o; i < o + n; i++) s += v[i]
                        if (s > best) { best = s; at = o } }
                      print at }'
    }
    ox=$(densest "${bw}x1!" "$3")
    oy=$(densest "1x${bh}!" "$4")
    rm -f "$mask"
    echo "$3 $4 $((bx + ox)) $((by + oy))"
}

# Waits until weston's protocol log has a line matching the pattern, at most the given seconds
# (default 10).
wayland_logged() {
    wait_until "${2:-10}" grep -Eq "$1" "$WESTON_LOG"
}

# How many lines of weston's protocol log match the pattern.
wayland_count() {
    grep -Ec "$1" "$WESTON_LOG" || true
}

# Succeeds when more lines of weston's protocol log than the count match the pattern:
# wayland_count_above pattern count
wayland_count_above() {
    [ "$(wayland_count "$1")" -gt "$2" ]
}

# Clicks a point of the output as a person does: the pointer comes to rest there first, so that
# the window under it has taken the pointer before the button goes down.
click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool click 1
}

# Clicks a point of a window's client area: click_in_window "width height left top" x y
click_in_window() {
    local w h left top
    read -r w h left top <<<"$1"
    click_at $((left + WAYLAND_FRAME[0] + $2)) $((top + WAYLAND_FRAME[1] + $3))
}

# Clicks a button of the title bar that Qt draws on Wayland: close, maximise or minimise.
# usage: click_title_button "width height left top" close|maximise|minimise
click_title_button() {
    local w h left top n
    read -r w h left top <<<"$1"
    case $2 in
        close) n=0 ;;
        maximise) n=1 ;;
        minimise) n=2 ;;
    esac
    # Buttons of 18 pixels, 5 apart, the first 8 from the right edge, centred in the title bar.
    click_at $((left + w - 8 - 9 - n * 23)) $((top + WAYLAND_FRAME[1] / 2))
}

# Clicks a control of the main window by its name: weston_click_control "w h left top" Command1
weston_click_control() {
    local x y
    read -r x y <<<"${CONTROL_CENTRE[$2]}"
    click_in_window "$1" "$x" "$y"
}
