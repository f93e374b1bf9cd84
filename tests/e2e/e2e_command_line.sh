#!/usr/bin/env bash
# The command line: --help and --version answer and exit, Qt's own options change nothing and
# make the program read no file, and a missing platform plugin ends in one line, not a core dump.
# Run inside an X session (CTest runs it under xvfb-run).
# usage: e2e_command_line.sh path/to/orlenza version home-page-address
set -euo pipefail
bin=$1
version=$2
home=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
make_work_folder

# Without any display: the answers need no window system.
answers() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$bin" "$@" >"$work/out" 2>"$work/err"
}
check "--help exits 0" answers --help
check "--help prints one line" [ "$(wc -l <"$work/out")" -eq 1 ]
check "--help points to orlenza-cli and the manual page" \
    grep -q 'orlenza-cli.*man orlenza' "$work/out"
check "--help says nothing on standard error" [ ! -s "$work/err" ]
check "--version exits 0" answers --version
check "--version prints the version" [ "$(cat "$work/out")" = "orlenza $version" ]
check "--help after other arguments still answers" answers -title X --help
check "it is the usage line" grep -q '^usage: orlenza' "$work/out"

# Where no platform plugin can be loaded at all (here: a Qt configuration next to a copy of the
# program that points at an empty plugin folder), one line names the package and the exit code
# is a failure, not Qt's abort.
mkdir "$work/no-plugins"
cp "$bin" "$work/no-plugins/orlenza"
printf '[Paths]\nPlugins = %s\n' "$work/no-plugins/empty" >"$work/no-plugins/qt.conf"
status=0
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=orlenza-test-none XDG_RUNTIME_DIR="$work" \
    "$work/no-plugins/orlenza" >"$work/out" 2>"$work/err" || status=$?
check "no platform plugin: exit code 1, not an abort" [ "$status" -eq 1 ]
check "no platform plugin: one line names qt6-wayland" \
    bash -c "[ \$(grep -c . '$work/err') -eq 1 ] && grep -q 'install the package qt6-wayland' '$work/err'"

start_window_manager
at_exit_end ${X11_WM_PID:-}

# Pictures of the main window as it starts, with no arguments and with Qt's options; the text
# cursor's box (Text1, 140,338 53x21) is left out, as it blinks.
shot_of_start() {
    local out=$1 wid
    shift
    "$@" &
    app=$!
    at_exit_end "$app"
    wid=$(wait_for_window '^Orlenza by' 10 || true)
    check "$out: the main window appears on the X server" [ -n "$wid" ]
    [ -n "$wid" ] || return 0
    sleep 0.7
    xdotool mousemove 0 0
    sleep 0.2
    check "$out: the title is the program's" \
        [ "$(xdotool getwindowname "$wid")" = "Orlenza by  Dravelli  - $home" ]
    check "$out: client area 636 x 372" \
        bash -c "xwininfo -id $wid | grep -q 'Width: 636' && xwininfo -id $wid | grep -q 'Height: 372'"
    import -window "$wid" "$work/$out-raw.png"
    convert "$work/$out-raw.png" -fill black -draw 'rectangle 140,338 192,358' "$work/$out.png"
    close_window "$wid"
    check "$out: closing the window ends the program" process_ended "$app"
}

shot_of_start plain "$bin"

# A style sheet that would hide the results and clip the captions, if it were read.
cat >"$work/dark.qss" <<'EOF'
* { background: #202020; color: #202020; font-size: 30px; }
EOF
shot_of_start with-options strace -f -qq -e trace=%file -o "$work/files" \
    "$bin" -stylesheet "$work/dark.qss" -title X -platform offscreen -reverse -style windows \
    -qwindowgeometry 100x100+0+0 -qwindowtitle X -platformpluginpath "$work" "$work/some-file"
check "Qt's options change nothing on the screen" \
    bash -c "[ \"\$(compare -metric AE '$work/plain.png' '$work/with-options.png' null: 2>&1)\" = 0 ]"
check "no file named on the command line is read" \
    bash -c "! grep -Ev '^[0-9]+ +execve\(' '$work/files' | grep -F '$work'"

finish
echo "all command-line checks passed"
