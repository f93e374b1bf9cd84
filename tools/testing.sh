# Shell helpers of the tests that drive the real program (sourced, not run): checks that count
# their failures, and where the controls of the main window are.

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
