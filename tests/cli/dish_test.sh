#!/usr/bin/env bash
# orlenza-cli on a dish through the real binary, from pattern files whose answers have closed
# forms: a cos^2 power pattern with a flat phase, and one whose phase is that of a point 20 mm in
# front of the mouth. The table, CSV and JSON tell the same figures; bad dishes and files end
# with their exit codes before anything is written.
# usage: dish_test.sh path/to/orlenza-cli
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1
make_work_folder "${TMPDIR:-/tmp}/orlenza-dish-test.XXXXXX"
py=/usr/bin/python3

# cos^2 theta in power on the front half, nothing behind; at 2450 MHz a point 20 mm in front of the
# mouth reads 360 d cos(theta) / lambda degrees.
$py - "$work" <<'PY'
import math, sys
work = sys.argv[1]
wavelength = 299792.458 / 2450
with open(f"{work}/cos2.csv", "w") as flat, open(f"{work}/shifted.csv", "w") as shifted:
    flat.write("angle_deg,e_db,h_db\n")
    shifted.write("angle_deg,e_db,h_db,e_phase_deg,h_phase_deg\n")
    for degrees in range(0, 181):
        c = math.cos(math.radians(degrees))
        db = 20 * math.log10(c) if c > 1e-6 else -300
        phase = 360 * 20 * c / wavelength
        flat.write(f"{degrees},{db:.6f},{db:.6f}\n")
        shifted.write(f"{degrees},{db:.6f},{db:.6f},{phase:.6f},{phase:.6f}\n")
PY

dish=(--pattern "$work/cos2.csv" -f 2450 --dish 600 --f-over-d 0.4)
"$cli" "${dish[@]}" --format json >"$work/dish.json"
"$cli" "${dish[@]}" >"$work/dish.table"
"$cli" "${dish[@]}" --format csv >"$work/dish.csv"

# Kildal, Foundations of Antenna Engineering (2015), on the aperture efficiency of cos^n feeds:
# with G = 2(n+1) cos^n, eta = 2(n+1) cot^2(psi/2) (int_0^psi cos^(n/2) t tan(t/2) dt)^2; for
# n = 2 it peaks at 82.9 % where psi = 66 degrees (f/D 0.385), and gives 82.7 % at f/D 0.4
# (psi = 64.0 degrees).
check "a cos^2 feed on a prime-focus dish: the closed form's efficiency, its peak and the gain" \
    $py -c '
import json, math, sys
d = json.load(open(sys.argv[1]))["dish"]
e = d["efficiency"]
assert abs(e["aperture"] - 0.827) < 0.005, e
assert abs(d["subtended_half_angle_deg"] - 64.01) < 0.05, d["subtended_half_angle_deg"]
assert abs(d["best"]["f_over_d"] - 0.385) < 0.01 and abs(d["best"]["efficiency"] - 0.829) < 0.005, d["best"]
product = e["spillover"] * e["illumination"] * e["phase"] * e["cross_polar"]
assert abs(product - e["aperture"]) < 1e-9, (product, e)
wavelength = 299792.458 / 2450
assert abs(d["gain_dbi"] - 10 * math.log10(e["aperture"] * (math.pi * 600 / wavelength) ** 2)) < 0.05
assert "mismatch" not in e and "blockage" not in e, e  # no S11 and no can given
' "$work/dish.json"

check "the table and the curve's CSV tell the JSON's figures" $py -c '
import csv, json, re, sys
d = json.load(open(sys.argv[1]))["dish"]
table = open(sys.argv[2]).read()
rows = list(csv.DictReader(open(sys.argv[3])))
aperture = float(re.search(r"^  aperture +([0-9.]+) +(-[0-9.]+)$", table, re.M).group(1))
assert abs(aperture - 100 * d["efficiency"]["aperture"]) <= 0.05, aperture
gain = float(re.search(r"^gain +([0-9.]+) dBi", table, re.M).group(1))
assert abs(gain - d["gain_dbi"]) <= 0.05, gain
assert [float(r["f_over_d"]) for r in rows] == [p["f_over_d"] for p in d["curve"]]
assert len(rows) == 76 and rows[0]["f_over_d"] == "0.25" and rows[-1]["f_over_d"] == "1", rows[-1]
assert all(abs(float(r["efficiency"]) - p["efficiency"]) < 1e-12 for r, p in zip(rows, d["curve"]))
' "$work/dish.json" "$work/dish.table" "$work/dish.csv"

"$cli" --pattern "$work/cos2.csv" -f 2450 --offset-dish 600x600 --focal 240 --format json \
    >"$work/level.json"
check "an offset dish with no offset is the prime-focus dish" $py -c '
import json, sys
a = json.load(open(sys.argv[1]))["dish"]
b = json.load(open(sys.argv[2]))["dish"]
assert b["offset_mm"] == 0 and abs(a["efficiency"]["aperture"] - b["efficiency"]["aperture"]) < 1e-6
' "$work/dish.json" "$work/level.json"

"$cli" --pattern "$work/shifted.csv" -f 2450 --format json >"$work/shifted.json"
"$cli" --pattern "$work/shifted.csv" -f 2450 >"$work/shifted.table"
check "a feed whose phase is a point's 20 mm in front of the mouth: its phase centre there" \
    $py -c '
import json, sys
c = json.load(open(sys.argv[1]))["phase_centre_mm"]
assert all(abs(c[k] - 20) < 0.5 for k in ("e_plane", "h_plane", "both")) and c["over"] == "10 dB beam", c
assert "phase centre        20 mm in front of the mouth" in open(sys.argv[2]).read()
' "$work/shifted.json" "$work/shifted.table"

# Bad dishes and files: the exit code and what the message names, with nothing on stdout.
while IFS='|' read -r expected words arguments; do
    status=0
    # shellcheck disable=SC2086
    "$cli" --pattern "$work/cos2.csv" -f 2450 $arguments >"$work/bad.out" 2>"$work/bad.err" || status=$?
    check "exit $expected for $arguments" bash -c "[ $status -eq $expected ] && [ ! -s '$work/bad.out' ] &&
        grep -q -- '$words' '$work/bad.err'"
done <<EOF_CASES
65|lies above 0.1 and at most 3|--dish 600 --f-over-d 0.1
65|lies above 0.1 and at most 3|--dish 600 --f-over-d 3.5
65|at most half the diameter|--dish 600 --depth 0
65|at most half the diameter|--dish 600 --depth 301
65|smaller than its width|--offset-dish 800x700 --depth 60
65|no wider than the can|--dish 80 --f-over-d 0.4 -d 90
64|not both|--dish 600 --offset-dish 800x860 --depth 60
65|from 245 mm to 122.4 m across at this frequency|--dish 0.01 --f-over-d 0.4
65|larger than 1000 wavelengths|--dish 10000000 --f-over-d 0.4
65|smaller than 2 wavelengths|--offset-dish 200x220 --depth 20
64|needs the dish|--dish 600
64|goes with --dish|--f-over-d 0.4
64|efficiency against f/D|--format csv
EOF_CASES
status=0
"$cli" --simulate -f 2450 -d 90 --quality draft --pattern-out "$work/none/pattern.csv" \
    >"$work/bad.out" 2>"$work/bad.err" || status=$?
check "--pattern-out that cannot be made: exit 73 before any run" bash -c "[ $status -eq 73 ] &&
    [ ! -s '$work/bad.out' ] && grep -q -- '--pattern-out: cannot write' '$work/bad.err'"
head -62 "$work/cos2.csv" >"$work/short.csv" # the angles up to 60 degrees
status=0
"$cli" --pattern "$work/short.csv" -f 2450 --dish 600 --f-over-d 0.4 >/dev/null 2>"$work/bad.err" ||
    status=$?
check "angles that end before the rim (64 degrees at f/D 0.4): exit 65 at the file's last line" \
    bash -c "[ $status -eq 65 ] && grep -q 'short.csv:62: .*end at 60 degrees' '$work/bad.err'"
# A front hemisphere measured alike everywhere, 0 dB to 90 degrees: on f/D 0.5 (the rim at
# 53.13 degrees) it spills 1 - cos 53.13 = 40 % of what it holds onto the dish, twice what an
# isotropic feed's whole sphere would; taken on at 0 dB, the back gives that back.
$py -c '
import sys
with open(sys.argv[1], "w") as f:
    f.write("angle_deg,e_db,h_db\n" + "".join(f"{a},0,0\n" for a in range(0, 91)))
' "$work/front.csv"
front=(--pattern "$work/front.csv" -f 2450 --dish 600 --f-over-d 0.5)
"$cli" "${front[@]}" >"$work/front.table"
"$cli" "${front[@]}" --format json >"$work/front.json"
check "a pattern that ends at 90 degrees: at most, and what the back at its end level takes" \
    $py -c '
import json, re, sys
d = json.load(open(sys.argv[1]))["dish"]
table = open(sys.argv[2]).read()
assert abs(d["efficiency"]["spillover"] - 0.4) < 0.001, d["efficiency"]
end = d["pattern_end"]
assert end["angle_deg"] == 90 and abs(end["level_db"]) < 1e-9, end
assert abs(end["efficiency"] - d["efficiency"]["aperture"] / 2) < 0.001, (end, d["efficiency"])
assert re.search(r"^  spillover at most +40\.0 ", table, re.M), table
assert re.search(r"^  aperture at most +[0-9.]+ ", table, re.M), table
assert re.search(r"^gain +at most [0-9.]+ dBi", table, re.M), table
assert re.search(r"^pattern.s end +at 90\.0 degrees: nothing beyond is counted as spilled", table, re.M), table
' "$work/front.json" "$work/front.table"
printf 'angle_deg,e_db,h_db\n0,-200,0\n10,0,0\n20,-1,-1\n' >"$work/null.csv"
status=0
"$cli" --pattern "$work/null.csv" -f 2450 >/dev/null 2>"$work/bad.err" || status=$?
check "a null on the axis: exit 65 at its row, the axis not the main beam" \
    bash -c "[ $status -eq 65 ] && grep -q 'null.csv:2: the pattern.s axis is not its main beam' '$work/bad.err'"
printf 'angle_deg,e_db,h_db\n0,0,0\n10,-1,x\n' >"$work/bad.csv"
status=0
"$cli" --pattern "$work/bad.csv" -f 2450 >/dev/null 2>"$work/bad.err" || status=$?
check "a value that is not a number: exit 65, naming the file, line and column" \
    bash -c "[ $status -eq 65 ] && grep -q 'bad.csv:3:7:' '$work/bad.err'"
# Angles that end on the axis, 1e-10 degrees from it, leave the pattern no power; a header of a
# million commas is told at once, at its first column.
printf 'angle_deg,e_db,h_db\n0,0,0\n1e-10,-1,-1\n' >"$work/axis.csv"
head -c 1000000 /dev/zero | tr '\0' , >"$work/commas.csv"
while IFS='|' read -r file message; do
    status=0
    "$cli" --pattern "$work/$file" -f 2450 >"$work/bad.out" 2>"$work/bad.err" || status=$?
    check "$file: exit 65 at its line and column" bash -c '[ "$1" -eq 65 ] && [ ! -s "$2.out" ] &&
        grep -qxF "$3" "$2.err"' _ "$status" "$work/bad" "orlenza-cli: $work/$file:$message"
done <<EOF_FILES
axis.csv|3:1: the angles end at 1e-10 degrees, too near the axis for the pattern to have a power: they run on from 0 over the feed's beam
commas.csv|1:1: the header's column '' is none of the pattern's: the columns are angle_deg, e_db and h_db, and may add e_phase_deg with h_phase_deg, and x45_db
EOF_FILES
status=0
"$cli" --pattern "$work/none.csv" -f 2450 >/dev/null 2>&1 || status=$?
check "a file that cannot be read: exit 66" test "$status" -eq 66
# A pattern needs no engine: orlenza-cli answers it alone, with no orlenza-simulate to become, and
# loads none of the engine's or the plot's libraries for it, as for a calculation.
mkdir "$work/alone"
cp "$cli" "$work/alone/orlenza-cli"
LD_DEBUG=files "$work/alone/orlenza-cli" "${dish[@]}" >"$work/alone.table" 2>"$work/alone.libs"
LD_DEBUG=files "$work/alone/orlenza-cli" -f 2450 -d 100 >/dev/null 2>>"$work/alone.libs"
check "a pattern on a dish answered by orlenza-cli alone, none of the engine's libraries loaded" \
    bash -c "cmp -s '$work/alone.table' '$work/dish.table' && grep -q 'file=libc.so' '$work/alone.libs' &&
    ! grep -Ei 'file=[^ ]*(hdf5|harminv|plplot|blas|lapack)' '$work/alone.libs'"
status=0
"$cli" --pattern /dev/zero -f 2450 >/dev/null 2>"$work/bad.err" || status=$?
check "a file without end: exit 65 at the size limit, not the memory's" bash -c "[ $status -eq 65 ] &&
    grep -qx 'orlenza-cli: /dev/zero: larger than 64 MiB; expected a feed pattern' '$work/bad.err'"
finish
