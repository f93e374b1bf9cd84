#!/usr/bin/env bash
# orlenza-cli end to end, as scripts and users call it: the golden values, the channel map, the
# bands, can codes and lengths, sweeps, exit codes with what goes to standard output and what
# to standard error, CSV and JSON the same in every locale, the JSON read back against CSV and
# the table, and the bash completion. Expected values come from the sources cited beside them.
# usage: cli_test.sh path/to/orlenza-cli path/to/completion version
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1
completion=$2
version=$3
make_work_folder "${TMPDIR:-/tmp}/orlenza-cli-test.XXXXXX"

# Runs orlenza-cli; standard output goes to $work/out, standard error to $work/err.
run() {
    local status=0
    "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
    return "$status"
}

# The value of a CSV column in the first data row of $work/out.
column() {
    python3 -c 'import csv, sys; print(next(csv.DictReader(open(sys.argv[1])))[sys.argv[2]])' \
        "$work/out" "$1"
}

# The value at a path of keys in the JSON of $work/out, as JSON.
json_at() {
    python3 -c 'import functools, json, sys
value = functools.reduce(lambda o, k: o[int(k)] if isinstance(o, list) else o[k], sys.argv[2:],
                         json.load(open(sys.argv[1])))
print(json.dumps(value))' "$work/out" "$@"
}

# The words of a command line written as one text; an underscore stands for a blank within a
# word ("3_3/8in").
split_words() {
    read -ra words <<<"$1"
    words=("${words[@]//_/ }")
}

# figures_are csv|json "args" name=value...: the command succeeds and its output has these
# values: CSV columns of the first row, or JSON values (as JSON) at paths of keys (band.name).
figures_are() {
    local format=$1 args=$2 pair got path
    shift 2
    split_words "$args"
    run "${words[@]}" --format "$format" || return 1
    for pair in "$@"; do
        if [ "$format" = csv ]; then
            got=$(column "${pair%%=*}")
        else
            IFS=. read -ra path <<<"${pair%%=*}"
            got=$(json_at "${path[@]}")
        fi
        if [ "$got" != "${pair#*=}" ]; then
            echo "$args: ${pair%%=*} is $got, expected ${pair#*=}"
            return 1
        fi
    done
}
csv_is() { figures_are csv "$@"; }
json_is() { figures_are json "$@"; }

# fails_with code "args" pattern: the exit code, nothing on standard output, and a message on
# standard error that matches the pattern (what was wrong and what is accepted).
fails_with() {
    local code=$1 args=$2 pattern=$3 status=0
    split_words "$args"
    run "${words[@]}" || status=$?
    [ "$status" -eq "$code" ] || { echo "exit $status, expected $code"; cat "$work/err"; return 1; }
    [ ! -s "$work/out" ] || { echo "standard output not empty:"; cat "$work/out"; return 1; }
    grep -Eq -- "$pattern" "$work/err" || { echo "no /$pattern/ in:"; cat "$work/err"; return 1; }
}

no_notice() { [ ! -s "$work/err" ] || { cat "$work/err"; return 1; }; }
notice_says() { grep -Eq "$1" "$work/err" || { cat "$work/err"; return 1; }; }

# --- Golden values -------------------------------------------------------------------------
# The window at 2450 MHz and 100 mm: 131.9 / 44.0 / 30.6 mm. Cut-offs of a 100 mm can, classic:
# 300000 / (1.706 * 100) = 1758.499 MHz and 300000 / (170.6 * 1.841184 / 2.404826) = 2296.829;
# exact: 299792.458 * 1.841184 / (pi * 100) = 1756.985 and * 2.404826 / (pi * 100) = 2294.851.
check "the window's dimensions at 2450 MHz and 100 mm, classic cut-offs" \
    csv_is "-f 2450 -d 100" frequency_mhz=2450 diameter_mm=100 probe_length_mm=30.6 \
    minimum_can_length_mm=131.9 probe_distance_mm=44.0 cutoff_te11_mhz=1758.5 \
    cutoff_tm01_mhz=2296.8 verdict=multimode unwanted_mode=TM01 constants=classic
check "classic is the default and can be named" \
    csv_is "-f 2450 -d 100 --constants classic" minimum_can_length_mm=131.9 cutoff_te11_mhz=1758.5
# exact: lambda_g = 1 / sqrt((2450 / 299792.458)^2 - (1.841184 / (pi * 100))^2) = 175.575 mm,
# so 131.7 and 43.9 mm.
check "exact cut-offs and dimensions of a 100 mm can" \
    csv_is "-f 2450 -d 100 --constants exact" cutoff_te11_mhz=1757.0 cutoff_tm01_mhz=2294.9 \
    probe_length_mm=30.6 minimum_can_length_mm=131.7 probe_distance_mm=43.9 constants=exact
# 1.841184 * 299792.458 / (pi * 2401) = 73.177 mm, 2.404826 * 299792.458 / (pi * 2495) = 91.978:
# the ends in tenths rounded inwards, so that both are single-mode.
check "single-mode window for 2401 to 2495 MHz, exact" \
    json_is "--find --band wifi-2.4 --constants exact" diameter_min_mm=73.2 diameter_max_mm=91.9
# classic: 300000 / (1.706 * 2401) = 73.240 mm, 300000 * 2.404826 / (1.706 * 1.841184 * 2495)
# = 92.057 mm.
check "single-mode window for 2401 to 2495 MHz, classic" \
    json_is "--find --band wifi-2.4" diameter_min_mm=73.3 diameter_max_mm=92.0
# Around the TE11 cut-off of 100 mm (1758.499 MHz) and TM01's (2296.829 MHz).
check "1758.5 MHz in a 100 mm can is single-mode" \
    csv_is "-f 1758.5 -d 100" verdict=single-mode unwanted_mode= probe_length_mm=42.6
check "2296.82 MHz still single-mode, 2296.83 multimode" bash -c "
    '$cli' -f 2296.82 -d 100 --format csv | grep -q ',single-mode,,,classic$' &&
    '$cli' -f 2296.83 -d 100 --format csv | grep -q ',multimode,TM01,TM01,classic$'"
check "1758.49 MHz in a 100 mm can is below the cut-off: bad data" \
    fails_with 65 "-f 1758.49 -d 100" "at or below its TE11 cut-off, 1758.5 MHz"

# --- Wi-Fi channels (IEEE 802.11: 2407 + 5n MHz for 1 to 13, 2484 for 14, 5000 + 5n at 5 GHz)
for pair in 1=2412 6=2437 11=2462 13=2472 14=2484 36=5180 40=5200 48=5240 52=5260 64=5320 \
    100=5500 140=5700 144=5720 149=5745 165=5825; do
    check "channel ${pair%=*} is ${pair#*=} MHz" \
        json_is "--channel ${pair%=*} -d 100" "frequency_mhz=${pair#*=}" "channel=${pair%=*}"
done
for channel in 0 15 35 37 50 68 96 145 166 200 6.5 -1 abc; do
    check "channel $channel is none in use" \
        fails_with 65 "--channel $channel -d 100" "is no Wi-Fi channel in use; the channels are 1 to 13"
done

# --- Bands, with their edges in MHz from their sources: the Wi-Fi channel edges, U-NII-1 to
# U-NII-3, the ITU's ISM bands, the amateur 23, 13, 9, 6 and 3 cm bands, the radio-astronomy
# band of the hydrogen line (ITU RR 5.340: 1400 to 1427 MHz) and the satellite uplink at 25.9 E
# (2400.0 to 2409.5 MHz).
run --bands --format csv
check "the bands and their edges" diff - <(cut -d, -f1-3 "$work/out") <<'EOF_BANDS'
name,lower_mhz,upper_mhz
wifi-2.4,2401,2495
wifi-5,5150,5850
wifi-5.2,5150,5250
wifi-5.3,5250,5350
wifi-5.6,5470,5725
wifi-5.8,5725,5850
ism-2.4,2400,2500
ism-5.8,5725,5875
23cm,1240,1300
hi-1420,1400,1427
13cm,2300,2450
qo100-up,2400,2409.5
9cm,3300,3500
6cm,5650,5850
3cm,10000,10500
EOF_BANDS
# 90 mm, classic: fc = 300000 / (1.706 * 90) = 1953.886 MHz; at the centre, 2448 MHz,
# lambda_g = 203.418 mm; at 2401 MHz 214.993 mm, 90 * 203.418 / 214.993 = 85.2 degrees,
# 1 / (1 - (1953.886 / 2401)^2) = 2.961; at 2495 MHz 193.353 mm, 94.7 degrees, 2.586.
check "a band: dimensions at its centre, figures at both edges" \
    csv_is "--band wifi-2.4 -d 90" frequency_mhz=2448 band=wifi-2.4 lower_mhz=2401 upper_mhz=2495 \
    guide_wavelength_mm=203.4 lower_guide_wavelength_mm=215.0 lower_probe_distance_degrees=85.2 \
    lower_dispersion_factor=2.961 upper_guide_wavelength_mm=193.4 \
    upper_probe_distance_degrees=94.7 upper_dispersion_factor=2.586 verdict=single-mode
check "13 cm: 2300 to 2450 MHz, centred on 2375" \
    json_is "--band 13cm -d 100" frequency_mhz=2375 band.lower_mhz=2300 band.upper_mhz=2450
check "an unknown band is a usage error that lists the bands" \
    fails_with 64 "--band wifi -d 100" "no band is named 'wifi'; the bands are wifi-2.4, "
# 72.6 mm: fc = 300000 / (1.706 * 72.6) = 2422.2 MHz, between the edges 2400 and 2450 MHz.
check "a band whose lower edge is below the cut-off: verdict, no figures there, a notice" \
    json_is "--band ism-2.4 -d 72.6 --any-diameter" verdict='"below-cutoff"' \
    band.edges.lower.guide_wavelength_mm=null probe_length_mm=30.6
check "... and the notice on standard error" notice_says "lower edge, 2400 MHz, the can is at or below"

# --- Can codes: whole inches and sixteenths of the outside diameter, less two walls ---------
# 401: 4 1/16 in = 103.1875 mm, less 2 * 0.2 mm = 102.7875 mm.
check "can 401 with the default wall" \
    json_is "-f 2450 --can 401 --any-diameter" can.code='"401"' can.outside_mm=103.1875 \
    can.wall_mm=0.2 can.inside_mm=102.7875 diameter_mm=102.7875
# 307x409: 3 7/16 in = 87.3125 mm, less 2 * 0.5 mm.
check "can 307x409 with a wall of 0.5 mm" \
    json_is "-f 2450 --can 307x409 --wall 0.5 --any-diameter" diameter_mm=86.3125
check "a can, clamped like a diameter: 303 is 3 3/16 in = 80.9625 mm, 80.5625 inside" \
    json_is "-f 2450 --can 303" diameter_mm=90 clamped=true can.inside_mm=80.5625
for code in 416 4011 40 4o1 401x416 x401; do
    check "can code $code breaks the rule" fails_with 65 "-f 2450 --can $code" "is not a can code"
done
check "a wall of half the can or more" fails_with 65 "-f 2450 --can 401 --wall 52" "--wall: "
check "--wall without --can" fails_with 64 "-f 2450 -d 100 --wall 0.2" "--wall goes with --can"

# --- Diameters in millimetres and inches (25.4 mm) ------------------------------------------
check "85mm reads as 85" csv_is "-f 2450 -d 85mm --any-diameter" diameter_mm=85
check "3.35in is 85.09 mm" csv_is "-f 2450 -d 3.35in --any-diameter" diameter_mm=85.09
check "3 3/8in is 85.725 mm" json_is "-f 2450 --diameter 3_3/8in --any-diameter" diameter_mm=85.725
check "3 15/16in is 100.0125 mm" csv_is "-f 2450 -d 3_15/16in" diameter_mm=100.0125
check "95.50 is the number 95.5 in CSV" csv_is "-f 2450 -d 95.50" diameter_mm=95.5
check "... and keeps its text in the table, as in the window" \
    bash -c "'$cli' -f 2450 -d 95.50 | grep -qx 'diameter            95.50 mm'"
check "a length that is none" fails_with 65 "-f 2450 -d 85cm" "is not a length; write millimetres"

# --- The clamp: a notice on standard error, lifted by --any-diameter ------------------------
check "120 mm is clamped to 110, as the window clamps" \
    csv_is "-f 2450 -d 120" diameter_mm=110 minimum_can_length_mm=121.2
check "... with a notice" notice_says "diameter 120 mm lies outside the window's range and is replaced by 110 mm"
check "--any-diameter keeps 120 mm" csv_is "-f 2450 -d 120 --any-diameter" diameter_mm=120
check "... without a notice of the clamp" bash -c "! grep -q clamp '$work/err' && ! grep -q replaced '$work/err'"

# --- Sweeps -----------------------------------------------------------------------------------
run -d 100 --sweep frequency=1700:1800:50 --format csv
check "a frequency sweep: one header and a row a point" [ "$(wc -l <"$work/out")" -eq 4 ]
# 1700 MHz: f / fc = 1700 / 1758.499 = 0.967; TM01 2296.829 - 1700 = 596.8 MHz, 35.1 %.
check "... the points below the cut-off without dimensions" \
    grep -qx '1700,100,false,,,,,1758.5,2296.8,2917.1,3659.6,0.967,596.8,35.1,below-cutoff,,,classic' "$work/out"
check "... and a count of such points on standard error" notice_says "at 2 of 3 points, the can is at or below"
run -f 2450 --sweep diameter=85:115:10 --format csv
check "a diameter sweep, clamped" diff - <(cut -d, -f2 "$work/out") <<'EOF_SWEEP'
diameter_mm
90
95
105
110
EOF_SWEEP
check "... with the clamp counted" notice_says "at 2 of 4 points, the diameter lies outside"
run -f 2450 --sweep "diameter=3in:3 1/2in:1/8in" --any-diameter --format csv
check "a diameter sweep in inches: 76.2 to 88.9 mm in steps of 3.175" diff - <(cut -d, -f2 "$work/out") <<'EOF_INCHES'
diameter_mm
76.2
79.375
82.55
85.725
88.9
EOF_INCHES
run -d 100 --sweep frequency=2400:2401:0.25
check "a step with decimals: the table writes every point with them" \
    diff - <(awk 'NR > 2 { print $1 }' "$work/out") <<'EOF_STEP'
2400.00
2400.25
2400.50
2400.75
2401.00
EOF_STEP
run -d 100 --sweep frequency=2400:2401:0.25 --format csv
check "... and CSV the numbers" diff - <(cut -d, -f1 "$work/out") <<'EOF_STEP'
frequency_mhz
2400
2400.25
2400.5
2400.75
2401
EOF_STEP
check "a sweep with no points" fails_with 65 "-d 100 --sweep frequency=2500:2400:10" "has no points"
check "a sweep with a zero step" fails_with 65 "-d 100 --sweep frequency=2400:2500:0" "has no points"
check "a sweep of something else" fails_with 64 "-d 100 --sweep height=1:2:1" "is not frequency=A:B:S"
check "a sweep with two parts" fails_with 64 "-d 100 --sweep frequency=1:2" "is not frequency=A:B:S"
check "a frequency sweep beside a frequency" \
    fails_with 64 "-f 2450 -d 100 --sweep frequency=1:2:1" "leave out --frequency"

# --- Exit codes, standard output and standard error -----------------------------------------
check "not a number: bad data, and what is accepted" \
    fails_with 65 "-f 2,450 -d 100" "'2,450' is not a number; write digits with '.' as the decimal separator, such as 2450 or 2412.5"
check "a negative frequency" fails_with 65 "-f -2450 -d 100" "the frequency must be above 0 MHz"
check "a diameter of 0 mm" fails_with 65 "-f 2450 -d 0 --any-diameter" "must be above 0 mm"
check "an unknown option" fails_with 64 "-f 2450 -d 100 --colour" "colour"
check "an argument that is no option" fails_with 64 "-f 2450 -d 100 extra" "extra"
check "no frequency" fails_with 64 "-d 100" "needs a frequency: --frequency MHZ, --channel N, --band NAME"
check "no diameter" fails_with 64 "-f 2450" "needs a diameter: --diameter D, --can CODE"
check "a frequency and a channel" fails_with 64 "-f 2450 --channel 6 -d 100" "excludes"
check "a diameter and a can" fails_with 64 "-f 2450 -d 100 --can 401" "excludes"
check "--find without a band or a frequency" \
    fails_with 64 "--find" "needs what the can is for: --band NAME, --frequency MHZ or --channel N"
check "--find with a diameter" fails_with 64 "--find --band 13cm -d 100" \
    "^orlenza-cli: --diameter goes with a calculation, --simulate, --tune, --trim or --pattern$"
check "--bands with constants" fails_with 64 "--bands --constants exact" \
    "^orlenza-cli: --constants goes with a calculation, --find, --simulate, --tune or --trim$"
check "an unknown format" fails_with 64 "-f 2450 -d 100 --format xml" "'xml' is not table, csv, json or s1p"
check "unknown constants" fails_with 64 "-f 2450 -d 100 --constants round" "'round' is not classic or exact"
check "usage errors point to --help" fails_with 64 "-d 100" "orlenza-cli --help"
run -f 2450 -d 100
check "a calculation: the table on standard output" grep -q '^minimum can length  131.9 mm$' "$work/out"
check "... the multimode notice on standard error only" \
    bash -c "grep -q 'TM01 propagates' '$work/err' && ! grep -q notice '$work/out'"
check "--help: the forms on standard output, exit 0" \
    bash -c "'$cli' --help 2>'$work/err' | grep -q -- '--find --band NAME' && [ ! -s '$work/err' ]"
check "--version" bash -c "[ \"\$('$cli' --version)\" = 'orlenza-cli $version' ]"

# --- CSV and JSON take '.' in every locale; the table takes the locale's separator ----------
# Italian, built into a scratch folder, so the C library has it whatever the machine has.
mkdir "$work/locale"
localedef -i it_IT -f UTF-8 "$work/locale/it_IT.UTF-8"
italian=(env LOCPATH="$work/locale" LC_ALL=it_IT.UTF-8)
"${italian[@]}" "$cli" -f 2412.5 -d 95.5 --format csv >"$work/it.csv" 2>/dev/null
LC_ALL=C "$cli" -f 2412.5 -d 95.5 --format csv >"$work/c.csv" 2>/dev/null
check "CSV under it_IT.UTF-8 is CSV under C" cmp "$work/it.csv" "$work/c.csv"
check "... with '.' decimals" grep -q '^2412.5,95.5,false,31.1,144.4,48.1,' "$work/it.csv"
"${italian[@]}" "$cli" --band wifi-2.4 -d 95.5 --format json >"$work/it.json" 2>/dev/null
LC_ALL=C "$cli" --band wifi-2.4 -d 95.5 --format json >"$work/c.json" 2>/dev/null
check "JSON under it_IT.UTF-8 is JSON under C" cmp "$work/it.json" "$work/c.json"
check "... and has no ',' decimals" bash -c "! grep -Eq '[0-9],[0-9]' '$work/it.json'"
"${italian[@]}" "$cli" -f 2412,5 -d 95,5 >"$work/it.table" 2>/dev/null
check "the table under it_IT.UTF-8 takes ',', numbers typed with it" \
    grep -q '^probe length        31,1 mm$' "$work/it.table"
check "... and shows the diameter with it" grep -q '^diameter            95,5 mm$' "$work/it.table"
"${italian[@]}" "$cli" -f 2412,5 -d 95,5 --format csv >"$work/it-typed.csv" 2>/dev/null
check "... where CSV of the same input takes '.'" grep -q '^2412.5,95.5,false,31.1,' "$work/it-typed.csv"
check "a locale the C library lacks: '.' all the same" \
    bash -c "LC_ALL=it_IT.UTF-8 '$cli' -f 2412.5 -d 95.5 | grep -q '^probe length        31.1 mm$'"

# --- The JSON parses, and its numbers are the CSV's and the table's -------------------------
same_figures() {
    split_words "$1"
    "$cli" "${words[@]}" --format json >"$work/same.json" 2>/dev/null
    "$cli" "${words[@]}" --format csv >"$work/same.csv" 2>/dev/null
    if [ "${2:-}" = table ]; then
        "$cli" "${words[@]}" >"$work/same.table" 2>/dev/null
        python3 "$here/same_figures.py" "$work/same.json" "$work/same.csv" "$work/same.table"
    else
        python3 "$here/same_figures.py" "$work/same.json" "$work/same.csv"
    fi
}
check "JSON against CSV and the table: one frequency" same_figures "-f 2450 -d 100" table
check "JSON against CSV and the table: a band and a can" \
    same_figures "--band wifi-2.4 --can 307 --any-diameter --constants exact" table
check "JSON against CSV: a channel" same_figures "--channel 44 -d 40 --any-diameter"
check "JSON against CSV: a sweep, below the cut-off too" \
    same_figures "-d 100 --sweep frequency=1750:1770:0.5"
check "JSON against CSV: a sweep of diameters over a band" \
    same_figures "--band 6cm --sweep diameter=30:45:0.5 --any-diameter"

# --- Standard output that cannot be written ---------------------------------------------------
# A full disc (/dev/full: ENOSPC) or a closed stream: one message, exit 74 (EX_IOERR), in every
# form and format.
for args in "-f 2450 -d 100" "-f 2450 -d 100 --format csv" "-f 2450 -d 100 --format json" \
    "--bands" "--find --band wifi-2.4" "--help" "--version" "-d 100 --sweep frequency=2000:2100:1"; do
    split_words "$args"
    check "$args into a full disc: exit 74 and one message" bash -c "
        status=0; '$cli' ${words[*]} >/dev/full 2>'$work/err' || status=\$?
        [ \$status -eq 74 ] && [ \$(wc -l <'$work/err') -eq 1 ] &&
        grep -q 'cannot write to standard output: No space left on device' '$work/err'"
    check "$args into a closed stream: exit 74" bash -c "
        status=0; '$cli' ${words[*]} >&- 2>'$work/err' || status=\$?
        [ \$status -eq 74 ] && grep -q 'cannot write to standard output' '$work/err'"
done
# 10^6 points into a reader that leaves after one line: with SIGPIPE ignored the first failed
# write ends it (EPIPE); by default the signal ends it, silently.
check "a sweep into a closed pipe, SIGPIPE ignored: exit 74" bash -c "
    trap '' PIPE; '$cli' -d 100 --sweep frequency=2000:2999.999:0.001 --format csv 2>'$work/err' |
        head -1 >/dev/null; [ \${PIPESTATUS[0]} -eq 74 ] && grep -q 'Broken pipe' '$work/err'"
check "... and by default the signal: 141, nothing said" bash -c "
    '$cli' -d 100 --sweep frequency=2000:2999.999:0.001 --format csv 2>'$work/err' |
        head -1 >/dev/null; [ \${PIPESTATUS[0]} -eq 141 ] && [ ! -s '$work/err' ]"

# --- The finder's ends pass the tool's own check ---------------------------------------------
# Every band in both sets: the printed minimum and maximum are single-mode over the band, and a
# tenth of a millimetre beyond either is not (below the cut-off, or multimode).
finder_ends_hold() {
    python3 -c '
import csv, io, json, subprocess, sys
cli = sys.argv[1]
def out(*args):
    return subprocess.run([cli, *args], capture_output=True, check=True, text=True).stdout
bands = [row["name"] for row in csv.DictReader(io.StringIO(out("--bands", "--format", "csv")))]
for band in bands:
    for constants in ("classic", "exact"):
        found = json.loads(out("--find", "--band", band, "--constants", constants, "--format", "json"))
        low, high = found["diameter_min_mm"], found["diameter_max_mm"]
        for diameter, verdict in ((low, "single-mode"), (high, "single-mode"),
                                  (round(low - 0.1, 1), "below-cutoff"),
                                  (round(high + 0.1, 1), "multimode")):
            row = next(csv.DictReader(io.StringIO(out("--band", band, "-d", f"{diameter:.1f}",
                "--any-diameter", "--constants", constants, "--format", "csv"))))
            got = row["verdict"]
            if got != verdict:
                sys.exit(f"{band}, {constants}: {diameter} mm is {got}, not {verdict}")
' "$cli"
}
check "the finder's ends, every band in both sets" finder_ends_hold
check "the table shows the same ends" bash -c "
    '$cli' --find --band wifi-2.4 | grep -qx 'single-mode         inside diameters from 73.3 mm to 92.0 mm'"
check "--find with a wall of half the smallest can: bad data" \
    fails_with 65 "--find --band wifi-2.4 --wall 50" "--wall: the wall must be 0 mm or more, and less than half"
check "--find --wall 50 with no band is still a usage error first" fails_with 64 "--find --wall 50" "needs what the can is for"

# --- Frequencies beyond any sense ---------------------------------------------------------------
for args in "-f 0 -d 100" "-f -2450 -d 100" "-f -0 -d 100" "--sweep frequency=-100:100:100 -d 100" \
    "--find -f -5"; do
    check "$args: bad data" fails_with 65 "$args" "the frequency must be above 0 MHz"
done
# 1000001 MHz and 10^160 MHz: above 1 THz, where a probe of 300000 / 1.5e6 / 4 = 0.05 mm rounds to
# 0.1 and beyond 1.5 THz to 0.0 mm.
for frequency in 1000001 "1$(printf '0%.0s' {1..160})"; do
    check "a frequency of ${frequency:0:12}...: bad data with the bound" \
        fails_with 65 "-f $frequency -d 1 --any-diameter" "at most 1000000 MHz \(1 THz\)"
done
check "1000000 MHz itself is a frequency: 0.075 mm of probe shows as 0.1" \
    csv_is "-f 1000000 -d 1 --any-diameter" probe_length_mm=0.1

# --- CSV and JSON write numbers, and CSV has JSON's columns ----------------------------------
check "CSV writes the numbers, not the typed texts" \
    csv_is "-f +2450 -d 0100" frequency_mhz=2450 diameter_mm=100
check "... a trailing separator too" csv_is "-f 2450. -d 100." frequency_mhz=2450 diameter_mm=100
check "CSV: channel, clamped and the can" \
    csv_is "--channel 6 --can 307x409" channel=6 diameter_mm=90 clamped=true can=307x409 \
    can_outside_mm=87.3125 can_wall_mm=0.2 can_inside_mm=86.9125 can_height_mm=115.8875
run -f 2450 --sweep diameter=80:120:10 --format csv
check "a clamped sweep tells the clamped rows apart" \
    diff - <(cut -d, -f2,3 "$work/out") <<'EOF_CLAMPED'
diameter_mm,clamped
90,true
90,false
100,false
110,false
110,true
EOF_CLAMPED

# --- Every mode that propagates ---------------------------------------------------------------
# 60 mm: TM01 300000 / (1.706 * 60 * 1.841184 / 2.404826) = 3828.0 MHz, TE21 (3.054237) 4861.8 MHz,
# TE01 (3.831706) 6099.4 MHz: at 5000 MHz TM01 and TE21 propagate.
check "all unwanted modes, in order of cut-off" \
    json_is "-f 5000 -d 60 --any-diameter" unwanted_mode='"TM01"' unwanted_modes='["TM01", "TE21"]'
check "... named in the table's verdict" bash -c "
    '$cli' -f 5000 -d 60 --any-diameter 2>/dev/null | grep -qx 'verdict             multimode, TM01 and TE21 propagate'"
check "... and in the notice" notice_says "TM01 and TE21 propagate above their cut-offs, 3828.0 and 4861.8 MHz"

# --- Thin margins are told ----------------------------------------------------------------------
# 1758.5 MHz in 100 mm: f / fc = 1758.5 / 1758.499 = 1.000; lambda_g = 208 m, so 156706 mm long.
check "f/fc below 1.1: a warning with the figure" \
    json_is "-f 1758.5 -d 100" verdict='"single-mode"' \
    'warnings.0="at 1758.5 MHz f/fc TE11 is 1.000, below 1.1: so near its cut-off the can grows long (156706.1 mm here), and its dimensions change fast with the diameter"'
# 91 mm over wifi-2.4: TM01 at 2524.0 MHz, 28.99 MHz (1.16 %) above 2495 MHz.
check "a TM01 margin under 2 %: a warning" \
    json_is "--band wifi-2.4 -d 91" \
    'warnings.0="the TM01 cut-off, 2524.0 MHz, lies only 28.99 MHz (1.16 %) above 2495 MHz: a can a little wider than measured is multimode"'
check "no such warning with room to spare: 2437 MHz in 87 mm" \
    json_is "--channel 6 -d 87 --any-diameter" warnings=[]

# --- One decimal wherever it is shown; JSON exact --------------------------------------------
# 307: 3 7/16 in = 87.3125 mm outside, 86.9125 inside.
run --band wifi-2.4 --can 307 --any-diameter
check "a can's diameters with one decimal in the table" \
    grep -qx 'can                 307: 87.3 mm outside, wall 0.2 mm, 86.9 mm inside' "$work/out"
check "... and the diameter line" grep -qx 'diameter            86.9 mm' "$work/out"
check "JSON: the can's diameters exact" \
    json_is "--band wifi-2.4 --can 307 --any-diameter" can.outside_mm=87.3125 can.inside_mm=86.9125
check "--find's JSON: exact too" \
    json_is "--find --band wifi-2.4" cans.0.code='"307x409"' cans.0.outside_mm=87.3125 cans.0.inside_mm=86.9125
# 2500 / (300000 / (1.706 * 90)) = 1.2795 exactly: half away from zero, as the window rounds.
check "an exact tie of the ratio rounds up" csv_is "-f 2500 -d 90" f_over_fc_te11=1.280

# --- Messages in the tool's own words --------------------------------------------------------
check "an option twice" fails_with 64 "-f 1 -f 2 -d 100" "^orlenza-cli: --frequency is given 2 times; give it once$"
check "an option without its value" fails_with 64 "-d 100 -f" "^orlenza-cli: --frequency needs a value: MHZ$"
check "a value missing before the next option" fails_with 64 "-f -d 100" "--frequency needs a value: MHZ"
check "a near miss of an option" \
    fails_with 64 "-f 2450 -d 100 --FORMAT csv" "^orlenza-cli: '--FORMAT' is no option of orlenza-cli \(did you mean --format\?\)$"
check "a value with no option" \
    fails_with 64 "-f 2450 2451 -d 100" "'2451' is neither an option nor the value of one"
long=$(head -c 100000 /dev/zero | tr '\0' 7)
check "a long argument is quoted in part" bash -c "
    status=0; '$cli' -f '$long' -d 100 2>'$work/err' || status=\$?
    [ \$status -eq 65 ] && [ \$(wc -c <'$work/err') -lt 300 ] && grep -q '(100000 characters)' '$work/err'"
run --help
check "--help: --find with its options and one frequency" \
    grep -q -- '--find --band NAME \[--constants classic|exact\] \[--wall MM\]' "$work/out"
check "... --find for one frequency" grep -q -- '--find --frequency MHZ | --channel N' "$work/out"
check "... and the sweep's limit" grep -q 'at most 10000000 points' "$work/out"
check "... its last words, the exit codes, within 96 columns, 66 for both files read, SIGPIPE's" bash -c "
    sed -n '/^D is a length/,\$p' '$work/out' >'$work/footer' && [ -s '$work/footer' ] &&
    ! awk 'length > 96' '$work/footer' | grep -q . &&
    tr '\n' ' ' <'$work/footer' | grep -q '66 --measured or --pattern cannot be read' &&
    tr '\n' ' ' <'$work/footer' | grep -q 'A closed pipe ends it by SIGPIPE, silently, as any Unix tool (141 in the shell); 74 where SIGPIPE is ignored.'"

# --- Cans' heights and stacks ----------------------------------------------------------------
# 307x409: 4 9/16 in = 115.8875 mm tall; at 2448 MHz, 86.9125 mm inside, lambda_g = 217.7 mm, so a
# can of 163.3 mm: two cans.
check "a can's height and the cans to stack" \
    json_is "--band wifi-2.4 --can 307x409 --any-diameter" can.height_mm=115.8875 can.stacked_cans=2 \
    minimum_can_length_mm=163.3
check "... with a warning" notice_says "one can 307x409 is 115.9 mm tall, shorter than the minimum can length, 163.3 mm: stack 2 such cans"
check "a code without a height has none" json_is "-f 2450 --can 401" can.height_mm=null can.stacked_cans=null
# At 2100 MHz: 404x700 (107.55 mm inside, 177.8 mm tall) needs 170.8 mm, one can, at f/fc 1.284;
# 401x411 (102.7875 inside, 119.0625 tall) 184.7 mm, two cans, at 1.227, nearer 1.25: one can
# ranks first.
check "the finder ranks by fit, then by the stack" \
    json_is "--find -f 2100" cans.0.code='"404x700"' cans.0.stacked_cans=1 \
    cans.0.minimum_can_length_mm=170.8 cans.1.code='"401x411"' cans.1.stacked_cans=2 \
    cans.1.minimum_can_length_mm=184.7

# --- The finder for one frequency ------------------------------------------------------------
# 2437 MHz: 300000 / (1.706 * 2437) = 72.158 mm up to 72.158 * 2.404826 / 1.841184 = 94.248 mm.
check "--find for a channel" \
    json_is "--find --channel 6" band=null frequency_mhz=2437 channel=6 diameter_min_mm=72.2 diameter_max_mm=94.2
check "--find for a frequency gives the same window" \
    json_is "--find -f 2437" band=null frequency_mhz=2437 diameter_min_mm=72.2 diameter_max_mm=94.2
check "... its table names the frequency" bash -c "
    '$cli' --find --channel 6 | grep -qx 'frequency           2437 MHz, Wi-Fi channel 6'"

# --- Inches in the table ----------------------------------------------------------------------
# 100 mm = 3.937 in (63/16 = 3 15/16), 30.6 mm = 1.205 in (19.3/16 -> 1 3/16), 131.9 mm = 5.193 in
# (83.1/16 -> 5 3/16), 44.0 mm = 1.732 in (27.7/16 -> 1 3/4).
run -f 2450 -d 100 --units in
check "--units in: two decimals and the nearest sixteenth" diff - <(sed -n '2,5p' "$work/out") <<'EOF_INCHES'
diameter            3.94 in (3 15/16 in)
probe length        1.20 in (1 3/16 in)
minimum can length  5.19 in (5 3/16 in)
probe distance      1.73 in (1 3/4 in)
EOF_INCHES
check "--units in with CSV: a usage error" fails_with 64 "-f 2450 -d 100 --units in --format csv" "--units in goes with the table"
check "--units mm with JSON is the default" csv_is "-f 2450 -d 100 --units mm" probe_length_mm=30.6
check "an unknown unit" fails_with 64 "-f 2450 -d 100 --units cm" "'cm' is not mm or in"

# --- A sweep's JSON objects are the single calculation's ------------------------------------------
check "a JSON sweep holds the objects of single calculations" python3 -c '
import json, subprocess, sys
cli = sys.argv[1]
def answer(*args):
    return json.loads(subprocess.run([cli, *args, "--can", "307x409", "--any-diameter", "--format",
                                      "json"], capture_output=True, check=True, text=True).stdout)
for point in answer("--sweep", "frequency=2250:2500:50"):
    one = answer("-f", str(point["frequency_mhz"]))
    for key in ("diameter_mm", "clamped", "can", "probe_length_mm", "minimum_can_length_mm",
                "guide_wavelength_mm", "cutoff_mhz", "f_over_fc_te11", "tm01_margin_mhz",
                "verdict", "unwanted_mode", "unwanted_modes", "constants", "warnings"):
        if point[key] != one[key]:
            sys.exit(f"{point['frequency_mhz']} MHz: {key} {point[key]} against {one[key]}")
' "$cli"

# --- The simulation's command line, short of the engine ---------------------------------------
# Without openEMS on PATH: what is refused before the engine is looked for does not exit 69.
no_engine() { env PATH=/nonexistent "$@"; }
# refused_with code "args" pattern: as fails_with, with no engine to be found.
refused_with() {
    local code=$1 args=$2 pattern=$3 status=0
    split_words "$args"
    no_engine "$cli" "${words[@]}" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$code" ] || { echo "exit $status, expected $code"; cat "$work/err"; return 1; }
    [ ! -s "$work/out" ] || { echo "standard output not empty:"; cat "$work/out"; return 1; }
    grep -Eq -- "$pattern" "$work/err" || { echo "no /$pattern/ in:"; cat "$work/err"; return 1; }
}
check "a simulation's option without --simulate" \
    fails_with 64 "-f 2450 -d 90 --length 150" \
    "^orlenza-cli: --length goes with --simulate, --tune or --trim$"
# Every option goes with its tasks only: one that another task would ignore is a usage error that
# names it and what it goes with, and two options that name tasks no one task takes exclude each
# other.
while IFS='|' read -r args message; do
    check "$args: exit 64, '$message'" refused_with 64 "$args" "^orlenza-cli: $message$"
done <<'EOF_TASKS'
--find --band wifi-2.4 --plot x.svg|--plot goes with --simulate, --tune or --trim
--find --band wifi-2.4 --dish 600 --f-over-d 0.4|--dish goes with --simulate, --trim or --pattern
--find --band wifi-2.4 --measured x.s1p|--measured goes with --simulate, --tune or --trim
--find --band wifi-2.4 --touchstone x.s1p|--touchstone goes with --simulate, --tune or --trim
--find --band wifi-2.4 --pattern-out x.csv|--pattern-out goes with --simulate or --trim
--find --band wifi-2.4 --probe-length 30|--probe-length goes with --simulate, --tune or --trim
--find --band wifi-2.4 --quality draft|--quality goes with --simulate, --tune or --trim
--find --band wifi-2.4 --dish-curve|--dish-curve goes with --simulate, --trim or --pattern
--bands --plot x.svg|--plot goes with --simulate, --tune or --trim
--bands --pattern p.csv|--pattern excludes --bands: give one of them
-f 2450 -d 90 --plot x.svg|--plot goes with --simulate, --tune or --trim
--pattern p.csv -f 2450 --trim --measured m.s1p|--pattern excludes --trim: give one of them
--pattern p.csv --find --band wifi-2.4|--pattern excludes --find: give one of them
--pattern p.csv -f 2450 --units in|--units goes with a calculation or --find
--pattern p.csv -f 2450 --measured m.s1p|--measured goes with --simulate, --tune or --trim
--tune -f 2450 -d 90 --dish 600 --f-over-d 0.4|--dish goes with --simulate, --trim or --pattern
--tune -f 2450 -d 90 --pattern-out x.csv|--pattern-out goes with --simulate or --trim
--simulate -f 2450 --sweep diameter=90:100:5|--sweep goes with a calculation
--trim --tune -f 2450 -d 90 --measured m.s1p|--tune excludes --trim: give one of them
EOF_TASKS
printf '# MHz S RI R 50\n2400 0.1 0.2\n2410 0.05 0.1\n2420 0.1 0.2\n' >"$work/dip.s1p"
check "--trim takes --pattern-out as --simulate --trim does: on, to the engine" \
    refused_with 69 "--trim -f 2450 -d 90 --quality draft --measured $work/dip.s1p --pattern-out $work/p.csv" \
    "install the package openems"
# --- The files a simulation reads and writes: kept apart before the run -------------------------
# An output that is the measurement, another output or standard output's file, by inode where it
# is there (a hard link, a symbolic one) and by its resolved path where it is not; an output in
# the kept folder. Devices may take two outputs.
pushd "$work" >/dev/null
mkdir apart apart/kept
cp dip.s1p apart/dip.s1p
ln apart/dip.s1p apart/hard.s1p
ln -s dip.s1p apart/link.s1p
sim="--simulate -f 2450 -d 90 --quality draft"
while IFS='|' read -r args message; do
    check "$args: exit 64 before the run" refused_with 64 "$args" "^orlenza-cli: $message$"
done <<EOF_APART
$sim --touchstone apart/dip.s1p --measured apart/dip.s1p|--touchstone 'apart/dip.s1p' is the file of --measured 'apart/dip.s1p': the run would write over what it reads; give --touchstone another file
$sim --touchstone apart/hard.s1p --measured apart/dip.s1p|--touchstone 'apart/hard.s1p' is the file of --measured 'apart/dip.s1p': .*
--trim -f 2450 -d 90 --measured apart/link.s1p --pattern-out apart/dip.s1p|--pattern-out 'apart/dip.s1p' is the file of --measured 'apart/link.s1p': .*
$sim --keep apart/dip.s1p --measured apart/dip.s1p|--keep 'apart/dip.s1p' is the file of --measured 'apart/dip.s1p': .*
$sim --plot apart/new --touchstone apart/kept/../new|--plot 'apart/new' and --touchstone 'apart/kept/../new' are one file: the one would replace the other; give each its own
$sim --plot apart/link.s1p --touchstone apart/dip.s1p|--plot 'apart/link.s1p' and --touchstone 'apart/dip.s1p' are one file: .*
$sim --touchstone apart/new --keep apart/new|--touchstone 'apart/new' and --keep 'apart/new' are one file: .*
$sim --keep apart/kept --plot apart/kept/plot.svg|--plot 'apart/kept/plot.svg' lies in the folder of --keep 'apart/kept', which holds the run's own files: give --plot a file outside it
$sim --keep apart/later --pattern-out apart/later/p.csv|--pattern-out 'apart/later/p.csv' lies in the folder of --keep 'apart/later', .*
EOF_APART
check "an output that is standard output's file: exit 64 before the run" bash -c "
    status=0; PATH=/nonexistent '$cli' $sim --plot apart/out >apart/out 2>'$work/err' || status=\$?
    [ \$status -eq 64 ] && [ ! -s apart/out ] &&
    grep -qxF \"orlenza-cli: --plot 'apart/out' is the file that standard output goes to: the one would replace the other; give --plot another file\" '$work/err'"
check "... while /dev/null takes two outputs: on, to the engine" \
    refused_with 69 "$sim --plot /dev/null --touchstone /dev/null" "install the package openems"
check "nothing was made" bash -c "[ \"\$(ls -A apart | tr '\n' ' ')\" = 'dip.s1p hard.s1p kept link.s1p out ' ] &&
    [ -z \"\$(ls -A apart/kept)\" ] && cmp -s dip.s1p apart/dip.s1p"
popd >/dev/null
# A measurement that cannot give what is asked of it, refused before the run: the trim's best match
# lies between two points, the plot draws a line.
printf '# MHz S RI R 50\n2450 0.1 0\n' >"$work/one.s1p"
printf '# MHz S RI R 50\n2400 0.3 0\n2450 0.1 0\n' >"$work/two.s1p"
while IFS='|' read -r args message; do
    check "$args: exit 65 before the run" refused_with 65 "-f 2450 -d 90 $args" "^orlenza-cli: $message$"
done <<EOF_POINTS
--trim --measured $work/one.s1p|$work/one.s1p: 1 frequency: --trim compares the measured best match, which takes three or more; measure over more frequencies
--trim --measured $work/two.s1p|$work/two.s1p: 2 frequencies: --trim compares the measured best match, which takes three or more; measure over more frequencies
--simulate --measured $work/one.s1p --plot $work/p.svg|$work/one.s1p: 1 frequency: --plot draws the measurement, which takes two or more; measure over more frequencies
--tune --measured $work/one.s1p --plot $work/p.svg|$work/one.s1p: 1 frequency: --plot draws the measurement, which takes two or more; .*
EOF_POINTS
check "... while one point beside a simulation is read, on to the engine" \
    refused_with 69 "--simulate -f 2450 -d 90 --measured $work/one.s1p" "install the package openems"
check "... and two for its plot" \
    refused_with 69 "--simulate -f 2450 -d 90 --measured $work/two.s1p --plot $work/p.svg" "install the package openems"
check "--simulate and --tune exclude each other" fails_with 64 "--simulate --tune -f 2450 -d 90" "excludes"
check "an unknown quality" \
    fails_with 64 "--simulate -f 2450 -d 90 --quality best" "--quality: 'best' is not draft, normal or fine"
# 90 mm: the radius is 45 mm; the textbook can is 152.3 mm long, its probe 30.6 mm.
for case in "--probe-length 45=the probe, 45" "--probe-distance 200=less than the can's length" \
    "--wire 31=must be thinner than the probe is long" "--length 40=less than the can's length"; do
    check "a geometry that does not fit: ${case%%=*}" \
        refused_with 65 "--simulate -f 2450 -d 90 ${case%%=*}" "the geometry does not fit: .*${case#*=}"
done
check "a length in a message has the digits that tell it from 0" \
    refused_with 65 "--simulate -f 2450 -d 90 --length 0.001" "less than the can's length, 0.001 mm$"
# The window's clamp suits a calculation that shows the diameter it used; a run of minutes takes
# the can given or none. The calculation keeps its clamp.
for task in --simulate --tune; do
    for diameter in 38 120; do
        check "$task of a $diameter mm can refuses the clamp and names --any-diameter" \
            refused_with 65 "$task -f 5800 -d $diameter" \
            "^orlenza-cli: the diameter $diameter mm lies outside 90 to 110 mm, .*give --any-diameter to simulate $diameter mm$"
    done
done
check "... while the calculation clamps 38 mm to 90 with a notice" \
    csv_is "-f 5800 -d 38" diameter_mm=90 clamped=true
check "... and --any-diameter lets the simulation go on, to the engine" \
    refused_with 69 "--simulate -f 5800 -d 38 --any-diameter --quality draft" "install the package openems"
# The textbook's dimensions, written in the locale's separator, read back in it.
check "a simulation under it_IT.UTF-8 takes the textbook's probe, 30.6 mm" bash -c "
    status=0; ${italian[*]} '$cli' --simulate -f 2450 -d 90 --wire 31 2>'$work/err' || status=\$?
    [ \$status -eq 65 ] && grep -q 'thinner than the probe is long, 30.6 mm' '$work/err' ||
        { echo \"exit \$status\"; cat '$work/err'; false; }"
check "no wave to simulate below the cut-off" \
    refused_with 65 "--simulate -f 1500 -d 100" "at or below its TE11 cut-off"
for range in 2500:2400 2400:2400 0:2400 2400 2400:abc; do
    check "a range $range that is none" refused_with "$([ "$range" = 2400 ] && echo 64 || echo 65)" \
        "--simulate -f 2450 -d 90 --range $range" "--range: "
done
check "openEMS missing: one line naming the package, exit 69" bash -c "
    status=0; env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --quality draft \
        >'$work/out' 2>'$work/err' || status=\$?
    [ \$status -eq 69 ] && [ ! -s '$work/out' ] &&
    [ \$(grep -vc -e notice: -e warning: '$work/err') -eq 1 ] &&
    grep -q 'install the package openems' '$work/err'"

# --- A simulation's size and outputs, checked before the engine starts -------------------------
check "--max-cells below the mesh's cells: exit 65 at once, naming both" \
    refused_with 65 "--simulate -f 2450 -d 90 --max-cells 1000" \
    "^orlenza-cli: the mesh would need [0-9]+ cells, more than --max-cells 1000$"
check "--max-cells raises the limit: the run goes on, to the engine" \
    refused_with 69 "--simulate -f 2450 -d 90 --quality draft --max-cells 100000000" "install the package"
for cells in 0 -5 1.5 many; do
    check "--max-cells $cells is no count of cells" \
        refused_with 65 "--simulate -f 2450 -d 90 --max-cells $cells" "^orlenza-cli: --max-cells: '$cells' is not a whole number"
done
check "--max-cells goes with --simulate" \
    fails_with 64 "-f 2450 -d 90 --max-cells 1000" \
    "^orlenza-cli: --max-cells goes with --simulate, --tune or --trim$"
# A range to 100 GHz puts cells of a thirty-fifth of 3 mm on a box a wavelength at 2600 MHz
# wider than the can: billions of cells, hundreds of GB, beyond any machine.
check "a range to 100 GHz: exit 65 at once, with the cells, the memory and a range that fits" \
    refused_with 65 "--simulate -f 2450 -d 90 --range 2600:100000" \
    "^orlenza-cli: the range reaches 100000 MHz: the mesh would need [0-9.]+ × 10[⁰¹²³⁴⁵⁶⁷⁸⁹]+ cells and [0-9.]+ (GB|TB) of memory, more than the [0-9.]+ [kMGT]?B free; a range up to about [0-9]+ MHz fits in "
fitting=$(grep -o 'a range up to about [0-9]*' "$work/err" | grep -o '[0-9]*$')
check "... and the range it names does fit: it goes on, to the engine" \
    refused_with 69 "--simulate -f 2450 -d 90 --range 2600:${fitting:-0}" "install the package"
check "... the most that fits, to two digits: a fifth more does not" \
    refused_with 65 "--simulate -f 2450 -d 90 --range 2600:$((${fitting:-0} * 6 / 5))" "^orlenza-cli: the range reaches"
# A can 10 m long: some 14 million cells, and its pulse takes most of the time-step limit to
# leave: hours, which it says before it starts, off a terminal too.
check "a run of hours tells its estimate before it starts" \
    refused_with 69 "--simulate -f 2450 -d 90 --length 10000" \
    "^orlenza-cli: notice: this simulation takes about ([0-9]+ h )?[0-9]+ min: [0-9.]+( × 10⁷)? cells in [0-9.]+ GB, about [0-9]+ time steps on [0-9]+ threads"
check "... a draft run of the textbook can tells none" \
    bash -c "! env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --quality draft 2>&1 | grep -q 'takes about'"
# TM01's cut-off in a 90 mm can: 2.404826 c / (pi 90 mm) = 2549.8 MHz. The default range ends
# 2 % short of it, at 2498.8 MHz, where the frequency lies below that, and otherwise reaches
# 15 % above the frequency. Either side, a notice before the run names the cut-off.
for frequency in 2498 2499 2500; do
    check "at $frequency MHz in a 90 mm can, a notice of TM01's cut-off at 2549.8 MHz" \
        refused_with 69 "--simulate -f $frequency -d 90 --quality draft" \
        "^orlenza-cli: notice: TM01's cut-off, 2549.8 MHz, lies (just above|in) the range"
done
# The outputs, opened before the engine is looked for: these exit 73, not 69.
check "--plot into a folder that does not exist: exit 73, the path and the reason" \
    refused_with 73 "--simulate -f 2450 -d 90 --plot /nonexistent/dir/x.svg" \
    "^orlenza-cli: --plot: cannot write /nonexistent/dir/x.svg: No such file or directory$"
check "--plot onto a folder: exit 73" \
    refused_with 73 "--simulate -f 2450 -d 90 --plot $work" \
    "^orlenza-cli: --plot: cannot write $work: Is a directory$"
check "--plot made for a run that fails is removed again" bash -c "
    status=0; env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --plot '$work/never.svg' 2>/dev/null ||
        status=\$?
    [ \$status -eq 69 ] && [ ! -e '$work/never.svg' ]"
echo "the user's own" >"$work/plot.svg"
check "... and one that was there keeps what it held" bash -c "
    env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --plot '$work/plot.svg' 2>/dev/null
    [ \"\$(cat '$work/plot.svg')\" = \"the user's own\" ]"
check "--keep onto a file: exit 73" \
    refused_with 73 "--simulate -f 2450 -d 90 --keep $work/plot.svg" \
    "^orlenza-cli: --keep: cannot keep the run in $work/plot.svg: it is a file, not a folder$"
mkdir "$work/earlier"
echo "the user's model" >"$work/earlier/can.xml"
check "--keep into a folder that holds files: exit 73, nothing overwritten" bash -c "
    status=0; env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --keep '$work/earlier' 2>'$work/err' ||
        status=\$?
    [ \$status -eq 73 ] &&
    grep -q '^orlenza-cli: --keep: cannot keep the run in $work/earlier: the folder holds files already' '$work/err' &&
    [ \"\$(cat '$work/earlier/can.xml')\" = \"the user's model\" ]"
check "--keep: a folder made for a run that fails is removed again" bash -c "
    status=0; env PATH=/nonexistent '$cli' --simulate -f 2450 -d 90 --keep '$work/new' 2>/dev/null ||
        status=\$?
    [ \$status -eq 69 ] && [ ! -e '$work/new' ]"

# --- bash completion -------------------------------------------------------------------------
# complete words...: what the completion offers for the last word.
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _orlenza_cli; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" "$cli" "$@"
}
offers() {
    local expected=$1
    shift
    [ "$(complete_words "$@" | sort | tr '\n' ' ')" = "$expected" ] ||
        { echo "offered: $(complete_words "$@" | tr '\n' ' ')"; return 1; }
}
check "completion of options" offers "--band --bands " --ban
check "completion of --format" offers "csv json s1p table " --format ''
check "completion of --constants" offers "classic exact " -f 2450 --constants ''
check "completion of --quality" offers "draft fine normal " --simulate --quality ''
check "completion of band names" offers "wifi-2.4 wifi-5 wifi-5.2 wifi-5.3 wifi-5.6 wifi-5.8 " --band wifi
check "completion of the sweep's axes" offers "diameter= frequency= " --sweep ''
check "no completion of a number" offers "" -f ''
check "no completion of a count of cells" offers "" --simulate --max-cells ''

# --- No window system ---------------------------------------------------------------------------
check "orlenza-cli links no Qt library" bash -c "! ldd '$cli' | grep -q 'libQt6'"

finish
