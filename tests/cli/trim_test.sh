#!/usr/bin/env bash
# The trim through the real binary at draft, on "measurements" made at normal (trim/, see
# trim/make_measured.sh): cans carrying TM01 and single-mode ones, probes too long, too short,
# as tuned and at the wrong distance, over a band, through a cable, over a narrow sweep, read from
# standard input; where its advice goes in each format; and the measurements refused before any
# run. The trims run side by side. CI trims one case of each kind, under 4 minutes of a
# processor's time at draft; ORLENZA_TRIM_ALL=1 trims thirteen cases, nearly four times that.
# usage: trim_test.sh path/to/orlenza-cli
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1
cases=$here/trim
make_work_folder "${TMPDIR:-/tmp}/orlenza-trim-test.XXXXXX"
mkdir "$work/tmp"
export TMPDIR=$work/tmp
cd "$work"

# The feed as the builder gives it for a case of trim/cases.
told() { awk -v name="$1" '$1 == name { for (i = 2; i <= NF - 2; i++) printf "%s\n", $i }' "$cases/cases"; }

# --- Refused before any run: nothing on standard output, no run's folder ---------------------
# refused status message arguments...
refused() {
    local expected=$1 message=$2 status=0
    shift 2
    "$cli" "$@" >out 2>err </dev/null || status=$?
    [ "$status" -eq "$expected" ] && [ ! -s out ] && grep -qxF "orlenza-cli: $message" err &&
        [ -z "$(ls -A "$TMPDIR")" ] || { echo "exit $status"; cat err; false; }
}
feed=(--trim -f 2440 -d 95 --quality draft --probe-length 29.7)
measured=$cases/95-2440-29.7.s1p
points() { grep -v '^[!#]' "$measured"; }
{ echo "# MHz S RI R 50"; points | awk '{ print $1 + 3000, $2, $3 }'; } >far.s1p
{ echo "Frequency,S11 Re,S11 Im"; points | awk '{ printf "%.6f,%s,%s\n", $1 / 1000, $2, $3 }'; } >ghz.csv
{ echo "Frequency (MHz),S11 Re,S11 Im"; points | awk '{ printf "%d,%s,%s\n", $1 * 1e6, $2, $3 }'; } >hz.csv
check "a measurement beside the simulated range, 65 naming both" refused 65 \
    "--measured far.s1p: its frequencies, 5074 to 5806 MHz as read (Touchstone, one-port, MHz, RI, R 50), do not overlap the simulated range, 2074 to 2806 MHz" \
    "${feed[@]}" --measured far.s1p
check "a CSV whose header says Hz over numbers in GHz, 65" refused 65 \
    "--measured ghz.csv: its frequencies, 0.000002074 to 0.000002806 MHz as read (analyser CSV, frequency in Hz, S11 as real and imaginary parts), lie a billion times below the simulated range, 2074 to 2806 MHz: the file's frequency unit is not the one its numbers are in" \
    "${feed[@]}" --measured ghz.csv
check "... and MHz over numbers in Hz, 65" refused 65 \
    "--measured hz.csv: its frequencies, 2074000000 to 2806000000 MHz as read (analyser CSV, frequency in MHz, S11 as real and imaginary parts), lie a million times above the simulated range, 2074 to 2806 MHz: the file's frequency unit is not the one its numbers are in" \
    "${feed[@]}" --measured hz.csv
# |S11| above 1 is warned of, at its first line, as the file is read.
{ echo "# MHz S MA R 50"; echo "5000 0.5 0"; echo "5001 1.5 0"; echo "5002 1.6 0"; } >above-one.s1p
check "|S11| above 1: a warning naming its first line, then 65 as the file lies beside the range" \
    bash -c "
    status=0; '$cli' ${feed[*]} --measured above-one.s1p >out 2>err || status=\$?
    [ \$status -eq 65 ] &&
        grep -qxF \"orlenza-cli: warning: --measured above-one.s1p: line 3: |S11| is 1.5 at '5001' MHz, above 1, which a passive feed cannot reflect; the calibration or the file's format may be wrong\" err ||
        { echo \"exit \$status\"; cat err; false; }"
check "'-' reads standard input, and names it in its errors" bash -c "
    status=0
    printf '# MHz S RI R 50\n2400 0.1 0\n2410 O.5 0\n' | '$cli' ${feed[*]} --measured - >out 2>err || status=\$?
    [ \$status -eq 65 ] && [ ! -s out ] &&
        grep -qxF \"orlenza-cli: standard input:3:6: 'O.5' is not a number; expected the real part of S11\" err ||
        { echo \"exit \$status\"; cat err; false; }"
check "one-port data in a file named .s2p, 65 at its first line" refused 65 \
    "one-port.s2p:7: 3 numbers; expected 9 a line in a two-port file (.s2p): the frequency in MHz, then S11, S21, S12 and S22 as real part and imaginary part" \
    "${feed[@]}" --measured "$(cp "$measured" one-port.s2p && echo one-port.s2p)"

# --- The trims, side by side --------------------------------------------------------------------
# trim name format [extra option...]: the case's measurement as its own file unless given.
trim() {
    local name=$1 format=$2 file=$cases/$1.s1p
    shift 2
    [ -e "$name.s1p" ] && file=$name.s1p
    mapfile -t options < <(told "${name%%+*}")
    { "$cli" --trim "${options[@]}" --quality draft --measured "$file" --format "$format" "$@" \
        >"$name.out" 2>"$name.err"; echo $? >"$name.status"; } &
}
# Through a cable of 150 mm: the normal run of 90-2450-30.3 turned.
python3 - "$cases/90-2450-30.3.s1p" >90-2450-30.3+cable.s1p <<'EOF'
import cmath, math, sys
print("# MHz S RI R 50")
for line in open(sys.argv[1]):
    if line[0] in "!#":
        continue
    f, re, im = map(float, line.split())
    s = complex(re, im) * cmath.exp(-4j * math.pi * f * 150 / 299792.458)
    print(repr(f), repr(s.real), repr(s.imag))
EOF
# Swept over 2400 to 2500 MHz alone.
awk '/^[!#]/ || ($1 >= 2400 && $1 <= 2500)' "$cases/90-2450-30.3.s1p" >90-2450-30.3+narrow.s1p
# The cases CI trims, one of each kind: a cut and a feed built as tuned in a can carrying TM01, a
# probe at the wrong distance, a cable and a narrow sweep in single-mode cans.
ci=" 95-2440-29.7 95-2440-28.2 92-2412-29.2-d49.4 90-2450-30.3+cable 90-2450-30.3+narrow "
wanted() { [ "${ORLENZA_TRIM_ALL:-0}" = 1 ] || [[ "$ci" == *" $1 "* ]]; }
start=$(date +%s)
for name in 95-2440-29.7 100-2412-30.7 100-2412-28.2 95-2440-28.2-d50.2 100-2450-30.3-d45.8 \
    100-2450-28.8-d45.8 100-2450-28.8-d48.8 90-2450-30.3 90-2450-28.8 90-2450-27.8 \
    90-wifi-29.7-d50.2; do
    wanted $name && trim $name json
done
wanted 95-2440-28.2 && trim 95-2440-28.2 csv
wanted 92-2412-29.2-d49.4 && trim 92-2412-29.2-d49.4 table
wanted 90-2450-30.3+cable && trim 90-2450-30.3+cable table
# The narrow sweep from standard input.
mapfile -t options < <(told 90-2450-30.3)
{ "$cli" --trim "${options[@]}" --quality draft --measured - --format s1p \
    <90-2450-30.3+narrow.s1p >90-2450-30.3+narrow.out 2>90-2450-30.3+narrow.err
    echo $? >90-2450-30.3+narrow.status; } &
wait
echo "the trims took $(($(date +%s) - start)) s side by side"

# The JSON's trim of a case, checked by the Python that follows.
checkTrim() {
    local what=$1 name=$2
    shift 2
    wanted "$name" || return 0
    check "$what" python3 -c "
import json, sys
trim = json.load(open('$name.out'))['trim']
fit = trim['fit']
new = trim['new_probe_length_mm']
print('$name:', trim['advice'], '| fit', fit['probe_length_mm'], fit['probe_distance_mm'])
$*"
}
cut='trim["verdict"] == "cut"'
noCut='trim["verdict"] not in ("cut", "lengthen") and new is None and trim["cut_mm"] is None'
length='fit["blames"] == "length"'
# Cans that carry TM01, a 95 mm one at 2440 MHz tuned to 28.2 mm and a 100 mm one at 2412 tuned
# to 29.2 mm, each at the textbook distance. The new probe within half a millimetre of the tuned
# one, whose S11 at the frequency it then simulates to within 1 dB at normal (tools/trim-bar.sh
# runs that, and the cases left out here).
checkTrim "95 mm built 1.5 mm long: a cut to near the tuned 28.2 mm, its lengths to the micrometre" \
    95-2440-29.7 "assert $cut and 27.8 <= new <= 28.7 and $length, trim;" \
    "assert all(v == round(v, 3) for v in (trim['change_mm'], fit['probe_length_mm'], fit['probe_distance_mm'])), trim"
checkTrim "100 mm built 1.5 mm long: a cut to near the tuned 29.2 mm" \
    100-2412-30.7 "assert $cut and 28.7 <= new <= 29.7 and $length, trim"
checkTrim "... 1.0 mm short, as good as the tuned one there: no cut, nor the wrong way" \
    100-2412-28.2 "assert $noCut, trim"
check "95 mm built as tuned: no cut; with --format csv the advice where messages go" bash -c "
    [ \"\$(cat 95-2440-28.2.status)\" -eq 0 ] && head -1 95-2440-28.2.out | grep -q 'frequency_mhz,s11_db,' &&
    grep -qx 'orlenza-cli: trim: no cut: within 0.3 dB of the best this can gives' 95-2440-28.2.err ||
    { cat 95-2440-28.2.err; false; }"
checkTrim "95 mm, its probe 3 mm further from the closed end: no cut, the distance blamed" \
    95-2440-28.2-d50.2 "assert $noCut and fit['blames'] == 'distance', trim;" \
    "assert fit['probe_distance_mm'] >= 47.2 + 1.5, fit"
# The window's own can, 100 mm at 2450 MHz, tuned at normal to 28.8 mm at 45.8 mm.
checkTrim "100 mm at 2450 MHz built 1.5 mm long: a cut to near the tuned 28.8 mm" \
    100-2450-30.3-d45.8 "assert $cut and 28.3 <= new <= 29.3 and $length, trim"
checkTrim "... built as tuned: no cut" 100-2450-28.8-d45.8 "assert $noCut, trim"
checkTrim "... its probe 3 mm further from the closed end: no cut, the distance blamed" \
    100-2450-28.8-d48.8 "assert $noCut and fit['blames'] == 'distance', trim"
# Single-mode cans, tuned at normal: 90 mm at 2450 MHz to 28.8 mm at 50.8 mm, 92 mm at 2412 to
# 29.2 mm at 52.4 mm, and 90 mm over the Wi-Fi band, 2401 to 2495 MHz, to 28.2 mm at 50.2 mm.
checkTrim "90 mm built 1.5 mm long: a cut to the tuned 28.8 mm, within 0.3 mm" \
    90-2450-30.3 "assert $cut and 28.5 <= new <= 29.1 and $length, trim"
checkTrim "... built as tuned: no cut" 90-2450-28.8 "assert $noCut, trim"
checkTrim "... 1.0 mm short: a longer probe, near the tuned one" \
    90-2450-27.8 "assert trim['verdict'] == 'lengthen' and 28.5 <= new <= 29.1, trim"
checkTrim "90 mm over the Wi-Fi band, built 1.5 mm long: a cut to near the tuned 28.2 mm" \
    90-wifi-29.7-d50.2 "assert $cut and 27.9 <= new <= 28.6, trim;" \
    "assert trim['band_mhz'] == {'lower': 2401.0, 'upper': 2495.0}, trim"
wanted 92-2412-29.2-d49.4 && check "92 mm, its probe 3 mm nearer the closed end: no cut, the distance blamed by the fit" bash -c "
    grep -Eq '^trim                no cut: ' 92-2412-29.2-d49.4.out &&
    grep -Eq '^fit                 the fit blames the distance: the feed measures as the model.s with the probe [1-3]\.[0-9] mm nearer the closed end than given' 92-2412-29.2-d49.4.out ||
    cat 92-2412-29.2-d49.4.out"
check "a cable of 150 mm left between: named with its length, |S11| fitted, the cut as without it" bash -c "
    grep -Eq '^trim                cut [0-9.]+ mm off the probe, 30.3 mm to (28\.[5-9]|29\.[01]) mm$' 90-2450-30.3+cable.out &&
    grep -Eq '^ +\|S11\| over .* the measured impedance is the simulated one turned as by a line of 1(49|50|51) mm' 90-2450-30.3+cable.out ||
    cat 90-2450-30.3+cable.out"
check "a narrow sweep from standard input: said before the run; with --format s1p the advice, the fit's blame and its basis where messages go" bash -c "
    [ \"\$(cat 90-2450-30.3+narrow.status)\" -eq 0 ] && grep -qx '# MHz S RI R 50' 90-2450-30.3+narrow.out &&
    grep -Eqx 'orlenza-cli: notice: --measured standard input: it overlaps the simulated range, 2083 to 2499 MHz, only from 2401 to 2499 MHz: its comparison, and a trim, have little to go on' 90-2450-30.3+narrow.err &&
    grep -Eqx 'orlenza-cli: trim: cut [0-9.]+ mm off the probe, 30.3 mm to (28\.[5-9]|29\.[01]) mm' 90-2450-30.3+narrow.err &&
    grep -Eqx 'orlenza-cli: trim: the fit blames the length: .*, its distance taken as given' 90-2450-30.3+narrow.err &&
    grep -Eqx 'orlenza-cli: trim: (complex S11|\|S11\|) over 2401 to 2499 MHz, .*; the measurement overlaps little of the simulated range, too little to tell the distance' 90-2450-30.3+narrow.err ||
    cat 90-2450-30.3+narrow.err"
check "every trim ended well" bash -c "! grep -L '^0$' ./*.status | grep ."
check "no temporary folder is left" bash -c "[ -z \"\$(ls -A '$TMPDIR')\" ]"

finish
