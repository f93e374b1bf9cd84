# Shell helpers of the tests that drive the real program (sourced, not run): checks that count
# their failures, where the controls of the main window are, and whether a picture of it shows
# the results. The X11 helpers of x11.sh come with them.

. "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

failures=0

# Runs a command that must succeed and says so; its output is shown only when it fails.
# usage: check description command [argument...]
check() {
    local what=$1 output
    shift
    if output=$("$@" 2>&1); then
        echo "ok: $what"
    else
        echo "FAIL: $what" >&2
        [ -z "$output" ] || sed 's/^/    /' <<<"$output" >&2
        failures=$((failures + 1))
    fi
}

# Runs a command every tenth of a second until it succeeds, at most the given seconds; fails if
# it never does. usage: wait_until seconds command [argument...]
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits until a process has ended, at most the given seconds (default 5).
process_ended() {
    wait_until "${2:-5}" process_gone "$1"
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Processes that a test started and folders that it made, ended and removed when it exits:
# at_exit_end PID..., at_exit_remove FOLDER... (sourcing this sets the trap).
exit_pids=()
exit_folders=()
at_exit_end() { exit_pids+=("$@"); }
at_exit_remove() { exit_folders+=("$@"); }
clean_up() {
    local pid
    for pid in "${exit_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A process that does not end when asked is ended outright, so that none outlives the test
    # and keeps its output open.
    for pid in "${exit_pids[@]}"; do
        process_ended "$pid" 2 || kill -KILL "$pid" 2>/dev/null || true
    done
    [ ${#exit_folders[@]} -eq 0 ] || rm -rf "${exit_folders[@]}"
}
trap clean_up EXIT

# Sets work to a new folder of the test's own, removed when it exits: make_work_folder
# [mktemp template]
make_work_folder() {
    work=$(mktemp -d "$@")
    at_exit_remove "$work"
}

# Waits until a file holds the given line, at most five seconds: file_has_line file line
file_has_line() {
    wait_until 5 grep -qxF "$2" "$1" 2>/dev/null
}

# A recording stand-in for the desktop's opener in FOLDER/bin, to put first on PATH: each call
# appends its arguments, as one line, to FOLDER/opened. usage: recording_opener folder
recording_opener() {
    mkdir -p "$1/bin"
    cat >"$1/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$1/opened"
EOF
    chmod +x "$1/bin/xdg-open"
}

# Succeeds where no program or library under the folders has an entry in its run-time search
# path that is empty or relative, and so names a folder relative to where the program runs;
# else names each such file with its path. Entries from $ORIGIN, the file's own folder, are
# sound. usage: sound_runpaths folder...
sound_runpaths() {
    local file path entry unsound=0
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
        path=$(readelf -d "$file" 2>/dev/null |
            sed -n 's/.*(R\(UN\)\{0,1\}PATH).*Library r[a-z]*path: \[\(.*\)\]$/\2/p')
        [ -n "$path" ] || continue
        while IFS= read -r entry; do
            case $entry in
            /* | '$ORIGIN'* | '${ORIGIN}'*) ;;
            *) echo "$file: [$path]"; unsound=1; break ;;
            esac
        done < <(printf '%s\n' "$path" | tr ':' '\n')
    done < <(find "$@" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
    return "$unsound"
}

# Ends the test with a failure if any check failed.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
}

# The centres of the main window's controls, in pixels of its client area: the middle of each
# control's box of the design, in twips divided by 15.
declare -A CONTROL_CENTRE=(
    [Text2]="364 348"    # 5130, 5070, 675 x 315
    [Command1]="481 348" # "Calcola": 6720, 5070, 1005 x 315
    [Command2]="552 348" # "Foto": 7890, 5070, 795 x 315
    [Image3]="606 348"   # the flag: 8850, 4980, 480 x 480
    [Label10]="523 26"   # the link: 6600, 210, 2505 x 375
)

# Clicks a control of the main window by its name: click_control window-id Command1
click_control() {
    local x y
    read -r x y <<<"${CONTROL_CENTRE[$2]}"
    xdotool mousemove --window "$1" "$x" "$y" click "${@:3}" 1
}

# Two clicks well within the double-click interval: double_click_control window-id Image3
double_click_control() {
    click_control "$1" "$2" --repeat 2 --delay 80
}

# The result labels, in pixels of the main window's client area: "width height left top".
declare -A RESULT_LABEL=(
    [Label1]="57 17 220 96"
    [Label2]="55 17 410 128"
    [Label3]="79 19 402 176"
    [Label4]="53 21 338 104"
)

# Counts the pure red pixels of a picture inside a rectangle: red_pixels picture "w h x y"
# [origin-x origin-y] (the origin of the client area in the picture; 0 0 unless given).
red_pixels() {
    local w h x y
    read -r w h x y <<<"$2"
    convert "$1" -crop "${w}x${h}+$((x + ${3:-0}))+$((y + ${4:-0}))" +repage \
        -fx '(r>0.85 && g<0.2 && b<0.2) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
has_red() { [ "$(red_pixels "$@")" -gt 10 ]; }
no_red() { [ "$(red_pixels "$@")" -eq 0 ]; }
