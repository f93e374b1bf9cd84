#!/usr/bin/env bash
# The Windows package's program under Wine, on an X server with a window manager, against the
# Linux program on the same server: its window's size and its controls' places on screenshots, a
# calculation read off the screen, the language switch, the photograph, the link through Windows'
# own URL opener, and a clean end. Run inside an X session with room for a window three times the
# size (tools/windows/build.sh runs it under xvfb-run).
# usage: window_test.sh orlenza-VERSION-windows-x86_64.zip path/to/linux/orlenza [home-page]
set -euo pipefail
zip=$1
linux=$2
home=${3:-https://dravelli.example/}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
make_work_folder

start_window_manager
at_exit_end ${X11_WM_PID:-}
recording_opener "$work"

# The package: the programs, the README and licences, and no DLL that Windows lacks.
unzip -q "$zip" -d "$work"
folder=$(basename "$zip" .zip)
exe=$work/$folder/orlenza.exe
cli=$work/$folder/orlenza-cli.exe
check "the package holds orlenza.exe, orlenza-cli.exe, README.txt and LICENCE.txt only" \
    [ "$(cd "$work/$folder" && ls | tr '\n' ' ')" = "LICENCE.txt README.txt orlenza-cli.exe orlenza.exe " ]
version=${folder#orlenza-}
version=${version%-windows-x86_64}
for program in "$exe" "$cli"; do
    name=$(basename "$program")
    check "$name needs no DLL beyond Windows' own" \
        bash -c "! x86_64-w64-mingw32-objdump -p '$program' | grep -iE 'DLL Name: (lib|qt)'"
    wrestool -x -t14 "$program" >"$work/icon.ico"
    check "$name carries the icon in six sizes" \
        [ "$(identify -format '%w ' "$work/icon.ico" 2>/dev/null || true)" = "16 32 48 64 128 256 " ]
    check "$name carries its version, $version" \
        bash -c "wrestool -x --raw -t16 '$program' | tr -d '\\0' | grep -aq 'ProductVersion$version'"
done

# Italian regional settings, for both programs: the decimal comma shows that the Windows program
# takes the separator from the system.
localedef -i it_IT -f UTF-8 "$work/locale/it_IT.UTF-8" 2>/dev/null || true
italian=(env LOCPATH="$work/locale" LC_ALL=it_IT.UTF-8 PATH="$work/bin:$PATH")

# A Wine of the test's own, made with the Italian settings as its user's regional format, with
# the faces Windows draws its own parts in; Wine's Mono and Gecko are not asked for. Each program
# starts with no Wine left running, which would keep the settings it started with.
export WINEPREFIX=$work/wine WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml="
# Whatever of Wine this prefix still runs ends with the test.
trap 'wineserver -k 2>/dev/null || true; clean_up' EXIT
"${italian[@]}" wineboot -i >"$work/wineboot.log" 2>&1
timeout 20 wineserver -w || true
cp /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

# The controls' places: the design's rectangles, in pixels (twips / 15), and the colour around
# each: "width height left top background".
declare -A PLACE=(
    [Label5(0)]="133 17 4 342 silver"
    [Text1]="53 21 140 338 silver"
    [Label5(1)]="95 17 244 342 silver"
    [Text2]="45 21 342 338 silver"
    [Command1]="67 21 448 338 silver"
    [Command2]="53 21 526 338 silver"
    [Image3]="32 32 590 332 silver"
    [Label10]="167 25 440 14 black"
    [Label1]="${RESULT_LABEL[Label1]} black"
    [Label2]="${RESULT_LABEL[Label2]} black"
    [Label3]="${RESULT_LABEL[Label3]} black"
    [Label4]="${RESULT_LABEL[Label4]} black"
)

# Clicks the middle of a control, on a window the given times the design's size:
# click_scaled window-id control scale
click_scaled() {
    local w h x y
    read -r w h x y _ <<<"${PLACE[$2]}"
    xdotool mousemove --window "$1" $(((2 * x + w) * $3 / 2)) $(((2 * y + h) * $3 / 2)) click 1
}

# Types the frequency and the diameter, and presses Calcola: calculate window-id scale
calculate() {
    local box value
    for box in Text1 Text2; do
        click_scaled "$1" "$box" "$2"
        xdotool key ctrl+a
        [ "$box" = Text1 ] && value=2450 || value=100
        xdotool type --delay 30 "$value"
    done
    click_scaled "$1" Command1 "$2"
    sleep 0.7
    xdotool mousemove 0 0
    sleep 0.3
}

size_of() { xwininfo -id "$1" | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | tr '\n' ' '; }

# The Linux program: the window, and the photo window, as the Windows one must show them.
"${italian[@]}" "$linux" &
linux_app=$!
at_exit_end "$linux_app"
wid=$(wait_for_window '^Orlenza by')
sleep 0.5
linux_size=$(size_of "$wid")
calculate "$wid" 1
import -window "$wid" "$work/linux.png"
click_scaled "$wid" Command2 1
photo=$(wait_for_window '^Can antenna installata su una parabola rovesciata$')
sleep 0.5
linux_photo_size=$(size_of "$photo")
import -window "$photo" "$work/linux-photo.png"
close_window "$wid"
process_ended "$linux_app" || true

# The Windows program.
"${italian[@]}" wine "$exe" >"$work/wine.log" 2>&1 &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by' 60)
sleep 1
check "the window is as large as the Linux one ($linux_size)" [ "$(size_of "$wid")" = "$linux_size" ]
fixed_size=${linux_size% }
fixed_size=${fixed_size/ / by }
check "the window is of fixed size" \
    bash -c "xprop -id $wid WM_NORMAL_HINTS | grep -q 'minimum size: $fixed_size' && xprop -id $wid WM_NORMAL_HINTS | grep -q 'maximum size: $fixed_size'"
calculate "$wid" 1
import -window "$wid" "$work/windows.png"

# What a control shows, where it differs from the colour around it, within four pixels of its
# rectangle: "left top right bottom" in pixels of the client area.
shown_box() {
    local w h x y background margin=4 box
    read -r w h x y background <<<"${PLACE[$2]}"
    box=$(convert "$1" -crop "$((w + 2 * margin))x$((h + 2 * margin))+$((x - margin))+$((y - margin))" \
        +repage -bordercolor "$background" -border 1 -fuzz 15% -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local left=$((x - margin - 1 + BASH_REMATCH[3])) top=$((y - margin - 1 + BASH_REMATCH[4]))
    echo "$left $top $((left + BASH_REMATCH[1])) $((top + BASH_REMATCH[2]))"
}
# Each edge of what the control shows is where the Linux window shows it, within three pixels.
in_place() {
    local linux_box windows_box i
    linux_box=($(shown_box "$work/linux.png" "$1")) && windows_box=($(shown_box "$work/windows.png" "$1")) ||
        { echo "$1 shows nothing"; return 1; }
    echo "$1 shows at ${windows_box[*]} on Windows, ${linux_box[*]} on Linux"
    for i in 0 1 2 3; do
        ((windows_box[i] - linux_box[i] <= 3 && linux_box[i] - windows_box[i] <= 3)) || return 1
    done
}
for control in "${!PLACE[@]}"; do
    check "$control in its place" in_place "$control"
done

# The photograph. Windows draws a tool window's frame itself, so Wine's X window is the whole
# window: the Linux window's picture must be found in it with an even frame around it, left,
# right and below, and so in a client area of the Linux size.
click_scaled "$wid" Command2 1
photo=$(wait_for_window '^Can antenna installata su una parabola rovesciata$' 10)
sleep 0.5
import -window "$photo" "$work/windows-photo.png"
photo_in_frame() {
    local found error x y width height
    found=$(compare -metric RMSE -subimage-search "$work/windows-photo.png" "$work/linux-photo.png" \
        null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)) @ \([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
    read -r error x y <<<"$found"
    read -r width height <<<"$(size_of "$photo")"
    read -r linux_width linux_height <<<"$linux_photo_size"
    echo "the Linux photo window's client area found at $x,$y in a window of ${width}x$height, RMSE $error"
    awk -v e="$error" 'BEGIN { exit !(e < 0.05) }' &&
        [ $((width - linux_width - x)) -eq "$x" ] && [ $((height - linux_height - y)) -eq "$x" ]
}
check "the photo window shows the photograph, in a client area of ${linux_photo_size% }" photo_in_frame

# The flag switches both windows to English.
click_scaled "$wid" Image3 1
check "the photo window's title follows the switch" \
    wait_for_window '^Can antenna installed on a reversed dish$' 5
check "the main window's title follows the switch" \
    wait_for_window "^Orlenza by Dravelli  - $home\$" 5
import -window "$wid" "$work/windows-english.png"

# The link goes through Windows' URL opener, which Wine hands to the desktop's.
click_scaled "$wid" Label10 1
check "the link reaches the desktop's opener" file_has_line "$work/opened" "$home"

close_window "$wid"
check "closing the main window ends the program" process_ended "$app" 10
status=0
wait "$app" || status=$?
check "the program ends with exit 0" [ "$status" -eq 0 ]
timeout 20 wineserver -w || true

# Read off the screen: the program again, three times the size, where the results are large
# enough to be read back by OCR.
"${italian[@]}" WINEQT_SCALE_FACTOR=3 wine "$exe" >>"$work/wine.log" 2>&1 &
app=$!
at_exit_end "$app"
wid=$(wait_for_window '^Orlenza by' 30)
sleep 1
calculate "$wid" 3
import -window "$wid" "$work/windows-x3.png"
read_result() {
    local w h x y
    read -r w h x y <<<"${RESULT_LABEL[$1]}"
    convert "$work/windows-x3.png" -crop "$((3 * w))x$((3 * h))+$((3 * x))+$((3 * y))" +repage \
        -fx 'max(r - max(g, b), 0)' -negate -bordercolor white -border 20 "$work/$1.png"
    tesseract "$work/$1.png" - --psm 7 -c tessedit_char_whitelist='0123456789,.m ' 2>/dev/null
}
reads() {
    local text
    text=$(read_result "$1")
    echo "read '$text'"
    [ "$text" = "$2" ]
}
check "Label1 reads 100 mm" reads Label1 "100 mm"
check "Label2 reads 30,6 mm" reads Label2 "30,6 mm"
check "Label3 reads 131,9 mm" reads Label3 "131,9 mm"
check "Label4 reads 44,0 mm" reads Label4 "44,0 mm"
close_window "$wid"
check "the enlarged program ends too" process_ended "$app" 10
status=0
wait "$app" || status=$?
check "and with exit 0" [ "$status" -eq 0 ]

# The command line beside it, with the same regional settings (its own test compares it with the
# Linux one's, case by case).
check "orlenza-cli.exe in the package gives the window's four dimensions, in 30,6 mm" bash -c "
    ${italian[*]} wine '$cli' -f 2450 -d 100 2>>'$work/wine.log' | tr -d '\\r' |
        sed -n '2,5p' | grep -c -e ' 100 mm\$' -e ' 30,6 mm\$' -e ' 131,9 mm\$' -e ' 44,0 mm\$' | grep -qx 4"

timeout 10 wineserver -w || true
check "Wine reported no crash" bash -c "! grep -E 'Unhandled|err:seh|wine: .*exception' '$work/wine.log'"
check "no window is left, and so no error dialog" \
    bash -c "! xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | grep -v '^$'"

if [ -n "${ORLENZA_SCREENSHOTS:-}" ]; then
    mkdir -p "$ORLENZA_SCREENSHOTS"
    cp "$work"/*.png "$ORLENZA_SCREENSHOTS/"
fi
finish
echo "all Windows window checks passed"
