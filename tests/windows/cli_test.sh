#!/usr/bin/env bash
# orlenza-cli.exe under Wine against the Linux orlenza-cli: for every command line of the table,
# the same bytes on standard output, the same exit code and the same messages (in Windows' line
# ends). That is where a C library, its number formatting and its line ends, its locale and its
# file names would show. Then what only Windows does: the simulation's options refused in one
# line with exit 69, and a write that fails. Wine runs in a prefix of the test's own.
# usage: cli_test.sh path/to/orlenza-cli path/to/orlenza-cli.exe path/to/wine64 version
#        cli_test.sh   (no cross build: skipped)
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "skipped: orlenza-cli.exe needs mingw-w64 (g++-mingw-w64-x86-64-posix) and Wine (wine64);" \
        "tools/install-deps.sh installs them"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
linux=$(realpath "$1")
exe=$(realpath "$2")
wine=$3
version=$4
make_work_folder "${TMPDIR:-/tmp}/orlenza-cli-windows-test.XXXXXX"
cd "$work"

check "orlenza-cli.exe: a console program that needs no DLL beyond Windows' own" bash -c "
    x86_64-w64-mingw32-objdump -p '$exe' >'$work/headers'
    grep -q '^Subsystem.*(Windows CUI)' '$work/headers' &&
    ! grep -iE 'DLL Name: (lib|qt)' '$work/headers'"
check "... with the icon, its version $version, and UTF-8 as its code page" bash -c "
    wrestool -l '$exe' | grep -q 'type=group_icon' &&
    wrestool -x --raw -t16 '$exe' | tr -d '\\0' | grep -aq 'ProductVersion$version' &&
    wrestool -x --raw -t24 '$exe' | grep -q '<activeCodePage [^>]*>UTF-8</activeCodePage>'"

# A Wine of the test's own, without Mono and Gecko, which it would offer to install; it keeps
# running until the test ends, and its server's folder goes with the test's.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR=$work/tmp
mkdir "$TMPDIR"
server=$(dirname "$wine")/wineserver64
[ -x "$server" ] || server=wineserver
trap '"$server" -k 2>/dev/null || true; clean_up' EXIT
seconds_since() { awk -v start="$1" -v now="$(date +%s%N)" 'BEGIN { printf "%.1f", (now - start) / 1e9 }'; }
start=$(date +%s%N)
mkdir "$WINEPREFIX"
"$server" -p
"$wine" wineboot -i >"$work/wineboot.log" 2>&1
echo "Wine's first start: $(seconds_since "$start") s"

# Italian, built into a scratch folder for the Linux program; Wine takes its user's regional
# format from the same variables.
mkdir "$work/locale"
localedef -i it_IT -f UTF-8 "$work/locale/it_IT.UTF-8" 2>/dev/null || true
italian=(LOCPATH="$work/locale" LC_ALL=it_IT.UTF-8)

# The pattern files: the can's, the same with a byte-order mark and Windows' line ends and under a
# name with a blank and an accent, one with a bad line, and a measured S11.
cp "$here/feed_pattern.csv" pattern.csv
printf '\xef\xbb\xbf' >"parabola è.csv"
sed 's/$/\r/' pattern.csv >>"parabola è.csv"
sed '9s/,[^,]*$/,abc/' pattern.csv >bad.csv
printf '# MHz S RI R 50\n2400 0.1 0.2\n2410 0.05 0.1\n2420 0.1 0.2\n' >dip.s1p

# Runs both programs with the arguments, in the environment given before them, from the work
# folder: run_both [NAME=value...] -- arguments. Their outputs go to linux.out, linux.err,
# windows.out and windows.err, their exit codes to linux_status and windows_status.
run_both() {
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    linux_status=0
    windows_status=0
    env "${environment[@]}" "$linux" "$@" >linux.out 2>linux.err || linux_status=$?
    env "${environment[@]}" "$wine" "$exe" "$@" >windows.out 2>windows.err || windows_status=$?
}

# The figures of a dish are sums of sines, cosines and logarithms, whose last bits each C
# library computes its own way: where they differ, both must be written as their shortest text and
# agree to 1e-12 (of 1 at least). All else between them is the same byte for byte.
same_but_last_bits() {
    /usr/bin/python3 - linux.out windows.out <<'PY'
import decimal, re, sys
number = re.compile(rb"-?[0-9]+(?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?")
linux, windows = (open(name, "rb").read() for name in sys.argv[1:])
if number.split(linux) != number.split(windows):
    sys.exit("the texts around the numbers differ")
for a, b in zip(number.findall(linux), number.findall(windows)):
    if a == b:
        continue
    x, y = float(a), float(b)
    shortest = all(decimal.Decimal(t.decode()) == decimal.Decimal(repr(float(t))) for t in (a, b))
    if not shortest or abs(x - y) > 1e-12 * max(1.0, abs(x), abs(y)):
        sys.exit(f"{a.decode()} against {b.decode()}")
PY
}

# same_answer [~] [NAME=value...] -- arguments: as run_both; the same bytes on standard output
# (with ~, but for the dish's last bits), the same exit code, the same messages.
same_answer() {
    local compare=(cmp linux.out windows.out)
    if [ "$1" = "~" ]; then
        compare=(same_but_last_bits)
        shift
    fi
    run_both "$@"
    "${compare[@]}" || { diff linux.out windows.out | head -n 20; return 1; }
    [ "$linux_status" -eq "$windows_status" ] ||
        { echo "exit $windows_status on Windows, $linux_status on Linux"; return 1; }
    diff linux.err <(tr -d '\r' <windows.err)
}

start=$(date +%s%N)
# Each line: the arguments, an underscore standing for a blank within a word; "it:" before them
# for Italian regional settings; "~:" for the dish's figures, to their last bits.
while IFS= read -r line; do
    [ -n "$line" ] && [ "${line:0:1}" != "#" ] || continue
    options=()
    environment=()
    args=$line
    while :; do
        case $args in
        "it: "*) environment+=("${italian[@]}"); args=${args#it: } ;;
        "~: "*) options+=("~"); args=${args#"~: "} ;;
        *) break ;;
        esac
    done
    read -ra words <<<"$args"
    words=("${words[@]//_/ }")
    check "the same answer on Windows: $line" same_answer "${options[@]}" "${environment[@]}" -- "${words[@]}"
done <<'EOF_CASES'
# The calculation: one point, its modes, bands, channels, cans, inches, the clamp, the bounds.
-f 2450 -d 100
-f 2450 -d 100 --format csv
-f 2450 -d 100 --format json
-f 2450 -d 100 --constants exact --format json
-f 1758.5 -d 100 --format json
-f 5000 -d 60 --any-diameter
-f 5000 -d 60 --any-diameter --format json
-f 2450 -d 120
-f 2450 -d 3_15/16in --format json
-f 2450 -d 95.50
-f 2450 -d 100 --units in
-f 2500 -d 90 --format csv
-f 1000000 -d 1 --any-diameter --format json
--channel 6 --can 307x409 --format csv
--channel 165 -d 40 --any-diameter --format json
--band wifi-2.4 -d 90
--band wifi-2.4 -d 90 --format csv
--band ism-2.4 -d 72.6 --any-diameter --format json
--band wifi-2.4 --can 307 --any-diameter --constants exact
# The bands and the can finder.
--bands
--bands --format csv
--bands --format json
--find --band wifi-2.4
--find --band wifi-2.4 --format json
--find --band 13cm --constants exact --format csv
--find --channel 6 --wall 0.5
# Sweeps.
-d 100 --sweep frequency=1700:1800:50 --format csv
-d 100 --sweep frequency=2400:2401:0.25
-d 100 --sweep frequency=1750:1770:0.5 --format json
-d 100 --sweep frequency=2000:2099.99:0.01 --format csv
-f 2450 --sweep diameter=3in:3_1/2in:1/8in --any-diameter --format csv
--band 6cm --sweep diameter=30:45:0.5 --any-diameter --format json
# What is refused, with its exit code and message.
-f 2,450 -d 100
-f 0x10 -d 100
-f inf -d 100
-f 1758.49 -d 100
--channel 15 -d 100
--band wifi -d 100
-f 2450 -d 100 --colour
-d 100
-f 2450 --can 416
-d 100 --sweep frequency=2500:2400:10
--find --band wifi-2.4 --wall 50
--help
--version
# Italian regional settings: the table in its decimal comma, CSV and JSON in points.
it: -f 2412,5 -d 95,5
it: -f 2412.5 -d 95.5 --format csv
it: -f 2412,5 -d 95,5 --format json
it: --band wifi-2.4 -d 95,5
it: -d 100 --sweep frequency=2400:2401:0,25
it: --find --band wifi-2.4
# The dish from a pattern's file, with the table's and the CSV's own rounding.
--pattern pattern.csv -f 2450
~: --pattern pattern.csv -f 2450 --format json
--pattern pattern.csv -f 2450 --dish 600 --f-over-d 0.4
~: --pattern pattern.csv -f 2450 --dish 600 --f-over-d 0.4 --format json
~: --pattern pattern.csv -f 2450 --dish 600 --f-over-d 0.4 --format csv
~: --pattern pattern.csv -f 2450 --dish 600 --f-over-d 0.4 --dish-curve --format csv
--pattern pattern.csv -f 2450 -d 90 --dish 900 --depth 120
~: --pattern pattern.csv -f 2450 -d 90 --dish 900 --depth 120 --format json
--pattern pattern.csv -f 2450 --offset-dish 800x700 --focal 300
~: --pattern pattern.csv -f 2450 --offset-dish 800x700 --focal 600 --format json
it: --pattern pattern.csv -f 2450 --dish 600 --f-over-d 0,4
--pattern parabola_è.csv -f 2450 --dish 600 --f-over-d 0.4
~: --pattern parabola_è.csv -f 2450 --dish 600 --f-over-d 0.4 --format json
--pattern bad.csv -f 2450
--pattern missing.csv -f 2450
--pattern pattern.csv -f 2450 --dish 600
EOF_CASES
echo "the table, on both: $(seconds_since "$start") s"

run_both "${italian[@]}" -- -f 2412,5 -d 95,5
check "... where the Windows program took the decimal comma from the regional settings" \
    grep -qx 'probe length        31,1 mm' windows.out

# What needs openEMS or PLplot: one line, exit 69, nothing written.
while IFS='|' read -r args option; do
    read -ra words <<<"$args"
    check "$args on Windows: exit 69, one line" bash -c "
        status=0; '$wine' '$exe' ${words[*]} >windows.out 2>windows.err || status=\$?
        [ \$status -eq 69 ] && [ ! -s windows.out ] && [ ! -e s11.svg ] && [ \$(wc -l <windows.err) -eq 1 ] &&
        tr -d '\\r' <windows.err | grep -qx 'orlenza-cli: $option needs openEMS and PLplot, which orlenza for Windows does not have yet: simulations, tunings, trims and their plots run on Linux' ||
            { echo \"exit \$status\"; cat windows.err; false; }"
done <<'EOF_ENGINE'
--simulate -f 2450 -d 90|--simulate
--simulate -f 2450 -d 90 --plot s11.svg|--simulate
--tune -f 2450 -d 90 --quality draft|--tune
--trim -f 2450 -d 90 --measured dip.s1p|--trim
EOF_ENGINE

# A write that fails: a full disc, as on Linux; a reader that leaves, which on Windows raises no
# signal.
for args in "-f 2450 -d 100 --format json" "--bands" "-d 100 --sweep frequency=2000:2100:1 --format csv"; do
    check "$args into a full disc: exit 74 and the same message" bash -c "
        linux=0; windows=0
        '$linux' $args >/dev/full 2>linux.err || linux=\$?
        '$wine' '$exe' $args >/dev/full 2>windows.err || windows=\$?
        [ \$linux -eq 74 ] && [ \$windows -eq 74 ] && diff linux.err <(tr -d '\\r' <windows.err)"
done
check "a sweep into a reader that leaves after one line: exit 74" bash -c "
    '$wine' '$exe' -d 100 --sweep frequency=2000:2999.999:0.001 --format csv 2>windows.err |
        head -1 >/dev/null
    [ \${PIPESTATUS[0]} -eq 74 ] && grep -q '^orlenza-cli: cannot write to standard output: ' windows.err"

finish
