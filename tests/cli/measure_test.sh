#!/usr/bin/env bash
# orlenza-cli with a measurement, end to end, with the real openEMS at the draft quality and
# scikit-rf as the other RF tool: the simulation's Touchstone file read by scikit-rf to the JSON's
# digits, scikit-rf's file read back by --measured, bad measurements refused before any run, the
# trim's acceptance scenario, a dip above the frequency, a shallow one, and the plot.
# usage: measure_test.sh path/to/orlenza-cli path/to/debian/python3 path/to/touchstone_skrf.py
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1 python=$2 skrf=$3
make_work_folder "${TMPDIR:-/tmp}/orlenza-measure-test.XXXXXX"
mkdir "$work/tmp"
export TMPDIR=$work/tmp
cd "$work"
feed=(-f 2450 -d 90 --quality draft)

# --- Refused before the engine starts: nothing on standard output, no run's folder ------------
# refused status message arguments...
refused() {
    local expected=$1 message=$2 status=0
    shift 2
    "$cli" "$@" >out 2>err || status=$?
    [ "$status" -eq "$expected" ] && [ ! -s out ] && grep -qxF "orlenza-cli: $message" err &&
        [ -z "$(ls -A "$TMPDIR")" ] || { echo "exit $status"; cat err; false; }
}
printf '! a comment\n# MHz S RI R 50\n2400 0.1 0.2\n2410 O.5 0.1\n' >letter.s1p
printf '# MHz S RI R 50\n2400 0.1 0.2\n2390 0.1 0.1\n' >descending.s1p
printf '! no option line\n2400 0.1 0.2\n' >no-options.s1p
printf 'frequency,s11 re,s11 im\n2400000000,0.1,0.2\n2.41e9,0.1\n' >short.csv
check "--measured: a letter O for a zero, exit 65 with the file, line and column" refused 65 \
    "letter.s1p:4:6: 'O.5' is not a number; expected the real part of S11" \
    --simulate "${feed[@]}" --measured letter.s1p
check "... frequencies that do not ascend" bash -c "
    status=0; '$cli' --simulate ${feed[*]} --measured descending.s1p >out 2>err || status=\$?
    [ \$status -eq 65 ] && [ ! -s out ] && grep -q '^orlenza-cli: descending.s1p:3:1: ' err &&
        grep -q 'ascend' err || { echo \"exit \$status\"; cat err; false; }"
check "... data before the option line" bash -c "
    status=0; '$cli' --trim ${feed[*]} --measured no-options.s1p >out 2>err || status=\$?
    [ \$status -eq 65 ] && grep -q '^orlenza-cli: no-options.s1p:2: data before the option line' err ||
        { echo \"exit \$status\"; cat err; false; }"
check "... an analyser's CSV line short of a part" bash -c "
    status=0; '$cli' --simulate ${feed[*]} --measured short.csv >out 2>err || status=\$?
    [ \$status -eq 65 ] && grep -q '^orlenza-cli: short.csv:3: ' err ||
        { echo \"exit \$status\"; cat err; false; }"
check "... a file that cannot be read, exit 66" refused 66 \
    "cannot read missing.s1p: No such file or directory" --simulate "${feed[@]}" --measured missing.s1p
check "--trim without --measured, exit 64" bash -c "
    status=0; '$cli' --trim ${feed[*]} >out 2>err || status=\$?
    [ \$status -eq 64 ] && grep -q '^orlenza-cli: --trim needs --measured FILE' err"
check "--format s1p for a calculation, exit 64" bash -c "
    status=0; '$cli' ${feed[*]::2} -d 90 --format s1p >out 2>err || status=\$?
    [ \$status -eq 64 ] && grep -q '^orlenza-cli: --format s1p goes with --simulate' err"
check "--touchstone that cannot be made, exit 73 before the run" bash -c "
    status=0; '$cli' --simulate ${feed[*]} --touchstone /nonexistent/a.s1p >out 2>err || status=\$?
    [ \$status -eq 73 ] && [ ! -s out ] && grep -q '^orlenza-cli: --touchstone: ' err &&
        [ -z \"\$(ls -A '$TMPDIR')\" ]"

# --- The simulation's Touchstone file, read by scikit-rf --------------------------------------
# The scenario of the trim. The tuner's draft answer for 2450 MHz in 90 mm is a probe of 28.8 mm
# at 50.8 mm, whose own best match lies at 2424 MHz, not on the frequency; at draft a probe of
# 28.2 mm matches best at 2454 MHz, on it (within the mesh's 0.4 %). That is the probe "as
# designed"; the feed "as built" has one 2.0 mm longer, 30.2 mm, whose simulation is the
# measurement. The trim, told the feed as built and its measurement, is to propose a cut of
# 2.0 mm, within 0.5 mm: the best match moves 70 MHz a millimetre near 28 mm and under 20 past
# 30 mm, so that the trim takes its rate over the cut itself.
designed=28.2
built=30.2
"$cli" --simulate "${feed[@]}" --probe-length $built --format json --touchstone built.s1p \
    >built.json 2>built.err || { cat built.err; exit 1; }
check "--touchstone: the option line and the comments naming the geometry, quality and version" \
    bash -c "grep -qx '# MHz S RI R 50' built.s1p && grep -q '^! orlenza-cli [0-9]' built.s1p &&
        grep -qx '! frequency 2450 MHz, quality draft' built.s1p &&
        grep -qx '! probe $built mm long, 2 mm wire, 50.8 mm from the closed end' built.s1p"
# The JSON gives MHz to the hertz; scikit-rf multiplies by 10^6 in floating point.
check "scikit-rf reads the frequencies (to the hertz) and S11 (to every digit) of the JSON" bash -c "
    '$python' '$skrf' read built.s1p skrf-read.txt && '$python' -c '
import json, sys
points = json.load(open(sys.argv[1]))[\"s11\"]
rows = [line.split() for line in open(sys.argv[2]) if not line.startswith(\"!\")]
assert len(rows) == len(points), (len(rows), len(points))
for (hz, re, im), point in zip(rows, points):
    assert round(float(hz)) == round(point[\"frequency_mhz\"] * 1e6), (hz, point)
    assert (float(re), float(im)) == (point[\"s11_real\"], point[\"s11_imag\"]), (re, im, point)
' built.json skrf-read.txt"

# scikit-rf writes the built feed's S11 in dB and angle over GHz, the form furthest from ours.
mkdir skrf
"$python" - built.json >points.txt <<'EOF'
import json, sys
for p in json.load(open(sys.argv[1]))["s11"]:
    print(repr(p["frequency_mhz"]), repr(p["s11_real"]), repr(p["s11_imag"]))
EOF
"$python" "$skrf" write points.txt skrf

# --- The trim's acceptance --------------------------------------------------------------------
"$cli" --trim "${feed[@]}" --probe-length $built --measured skrf/db-ghz.s1p --format json \
    --plot trim.svg >trim.json 2>trim.err || { cat trim.err; exit 1; }
check "--measured reads scikit-rf's DB/GHz file: the built feed's best match and band, as simulated" \
    python3 -c '
import json, sys
built, run = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
measured = run["measured"]
assert measured["form"] == "Touchstone, one-port, GHz, DB, R 50.0", measured["form"]
assert measured["points"] == len(built["s11"])
# scikit-rf writes dB and degrees with repr digits: the best match within a hertz and 1e-6 dB (the
# vertex through three points in dB carries the rounding of the last digits, some 1e-8 dB).
for key, bound in (("frequency_mhz", 1e-6), ("s11_db", 1e-6)):
    assert abs(measured["best_match"][key] - built["best_match"][key]) <= bound, (key, measured)
# S11 at 2450 MHz: the simulated one from its own points, the measured between those of the file.
at = measured["s11_at_frequency"]
assert abs(at["s11_db"] - built["s11_at"][0]["s11_db"]) <= 1e-3, (at, built["s11_at"][0])
shift = measured["best_match"]["frequency_mhz"] - run["best_match"]["frequency_mhz"]
# The best match of the JSON, to the hertz.
assert abs(measured["shift_mhz"] - shift) <= 1e-5, measured
assert abs(measured["shift_percent"] - 100 * shift / run["best_match"]["frequency_mhz"]) <= 1e-5
' built.json trim.json
check "--trim: the built probe 2.0 mm too long, a cut of 2.0 mm within 0.5 mm" python3 -c '
import json, sys
trim = json.load(open(sys.argv[1]))["trim"]
print("trim:", trim["advice"], "- rate", trim["rate_mhz_per_mm"], "MHz/mm")
assert trim["verdict"] == "cut", trim
assert abs(trim["cut_mm"] - 2.0) <= 0.5, trim
assert trim["probe_length_mm"] == float(sys.argv[2])
assert abs(trim["new_probe_length_mm"] - (float(sys.argv[2]) - trim["cut_mm"])) < 1e-9, trim
assert round(trim["cut_mm"] * 10) == trim["cut_mm"] * 10, trim  # to 0.1 mm
assert abs(trim["expected_frequency_mhz"] - 2450) <= 0.1 * abs(trim["rate_mhz_per_mm"]), trim
' trim.json $built
check "the plot is valid SVG" xmllint --noout trim.svg
check "... with the Smith chart, the measured curve and the frequency marked" python3 -c '
import sys, xml.etree.ElementTree as tree
texts = ["".join(node.itertext())
         for node in tree.parse(sys.argv[1]).iter("{http://www.w3.org/2000/svg}text")]
for label in ("Impedance, Smith chart at 50 Ω", "measured", "simulated", "VSWR 2", "2450 MHz",
              "+j1", "-j1"):
    if label not in texts:
        sys.exit("no text " + repr(label) + " in " + repr(texts))
if texts.count("measured") < 2:
    sys.exit("the measured curve in one legend only")
' trim.svg

# --- No cut: a dip above the frequency, and a shallow one ------------------------------------
# The built feed's S11 at frequencies 6 % higher: its best match near 2520 MHz, above 2450.
python3 - built.json >above.s1p <<'EOF'
import json, sys
print("# MHz S RI R 50")
for p in json.load(open(sys.argv[1]))["s11"]:
    print(repr(p["frequency_mhz"] * 1.06), repr(p["s11_real"]), repr(p["s11_imag"]))
EOF
"$cli" --trim "${feed[@]}" --probe-length $designed --measured above.s1p >above.table 2>above.err ||
    { cat above.err; exit 1; }
check "a dip above the frequency: no cut, the lengthening, and a new probe" bash -c "
    grep -Eqx 'trim                no cut: the measured best match at 25[0-9]{2} MHz lies above the frequency 2450 MHz, and a wire cannot grow; it would take [0-9]+\.[0-9] mm more, so replace the probe with a longer one' above.table &&
    grep -Eqx 'new probe length    (29|3[0-9])\.[0-9] mm' above.table ||
    { cat above.table; false; }"
# An analyser's CSV in Hz, dB and angle: a dip of -6 dB at 2450 MHz, |S11| falling linearly in dB
# from -2 dB at the ends.
python3 - >shallow.csv <<'EOF'
print("Frequency (Hz),S11 Magnitude (dB),S11 Phase (deg)")
for i in range(101):
    mhz = 2200 + 5 * i
    print(f"{mhz * 1000000},{-6 + 4 * abs(mhz - 2450) / 250},{-90 + 0.5 * i}")
EOF
"$cli" --trim "${feed[@]}" --probe-length $designed --measured shallow.csv >shallow.table \
    2>shallow.err || { cat shallow.err; exit 1; }
check "a shallow dip: no cut, the distance or the connector named; the analyser's CSV said so" bash -c "
    grep -qx 'trim                no cut: the measured best match is only -6.0 dB, shallower than -10 dB; the probe'\''s distance from the closed end or the connector is the problem, not its length' shallow.table &&
    grep -qx 'measured            shallow.csv: analyser CSV, frequency in Hz, S11 as dB and angle' shallow.table &&
    grep -Eqx 'best match          -[0-9]+\.[0-9] dB at 2[0-9]{3} MHz +-6.0 dB at 2450 MHz' shallow.table &&
    grep -Eqx 'S11 at 2450 MHz     -[0-9]+\.[0-9] dB, VSWR [0-9]\.[0-9]{2} +-6.0 dB, VSWR 3.01' shallow.table &&
    ! grep -q '^new probe length' shallow.table || { cat shallow.table; false; }"
# --- Figures that could mislead, from a measurement ------------------------------------------
# An exact S11 of 0 at 2450 MHz between -6.02 dB either side lies below any floor: its band runs
# from the floor, -100 dB, linearly in dB to the points beside, 90 / 93.98 of the way: 2402.12 to
# 2497.88 MHz.
printf '# MHz S RI R 50\n2400 0.5 0\n2450 0 0\n2500 0.5 0\n' >zero.s1p
"$cli" --simulate "${feed[@]}" --measured zero.s1p >zero.table 2>zero.err || { cat zero.err; exit 1; }
"$cli" --simulate "${feed[@]}" --measured zero.s1p --format json >zero.json 2>zero.err ||
    { cat zero.err; exit 1; }
check "an exact S11 of 0: below -100 dB, in a band that holds it" bash -c "
    grep -Eqx 'best match          -[0-9]+\.[0-9] dB at 2[0-9]{3} MHz +below -100 dB at 2450 MHz' zero.table &&
    grep -Eqx '\-10 dB band .* 2402 to 2498 MHz' zero.table &&
    grep -Eqx 'S11 at 2450 MHz     .* below -100 dB, VSWR 1\.00' zero.table || { cat zero.table; false; }"
check "... and in JSON: no finite depth, the band there" python3 -c '
import json, sys
m = json.load(open(sys.argv[1]))["measured"]
best = m["best_match"]
assert best["frequency_mhz"] == 2450 and best["s11_db"] is None and not best["at_range_end"], best
for band in (best["bandwidth_10db_mhz"], m["bandwidth_10db_mhz"]):
    assert band and abs(band["lower"] - 2402.117) < 1e-3 and abs(band["upper"] - 2497.883) < 1e-3, band
assert m["s11_at_frequency"]["impedance_real_ohm"] == 50, m["s11_at_frequency"]
' zero.json
# Points at 0, 2400 and 2500 MHz, |S11| 0.944, 0.03 and 0.04 (-0.50, -30.46 and -27.96 dB): the
# parabola through the three has its vertex at 1616 MHz and -39.7 dB. Evenly spaced, 100 MHz
# either side of 2400, the vertex lies at 2383.31 MHz and -30.510 dB. At 2450 MHz S11 is 0.035,
# whose impedance is 50 * 1.035 / 0.965 = 53.627 ohm, with no reactance.
printf '# MHz S RI R 50\n0 0.944 0\n2400 0.03 0\n2500 0.04 0\n' >uneven.s1p
"$cli" --simulate "${feed[@]}" --measured uneven.s1p --format json >uneven.json 2>uneven.err ||
    { cat uneven.err; exit 1; }
check "unevenly spaced points: the best match within their span, the impedance S11's" python3 -c '
import json, sys
m = json.load(open(sys.argv[1]))["measured"]
best = m["best_match"]
assert abs(best["frequency_mhz"] - 2383.312) < 1e-3 and abs(best["s11_db"] + 30.5097) < 1e-4, best
at = m["s11_at_frequency"]
assert abs(at["s11_real"] - 0.035) < 1e-12 and at["s11_imag"] == 0, at
assert abs(at["impedance_real_ohm"] - 53.62694) < 1e-5 and at["impedance_imag_ohm"] == 0, at
' uneven.json

# --- A Touchstone file that cannot be written after the run: 74, whichever option asked -----
# 201 points over 100 Hz: to the hertz, as the file gives them, neighbours are one frequency.
status=0
"$cli" --simulate "${feed[@]}" --range 2450:2450.0001 --format s1p --touchstone narrow.s1p \
    >narrow.out 2>narrow.err || status=$?
check "--format s1p and --touchstone of frequencies that do not ascend: exit 74, both told" bash -c "
    [ $status -eq 74 ] && [ ! -s narrow.out ] && [ ! -e narrow.s1p ] &&
    grep -qx 'orlenza-cli: --format s1p: the Touchstone file cannot be written: cannot write Touchstone: the frequencies do not ascend' narrow.err &&
    grep -qx 'orlenza-cli: --touchstone: the Touchstone file cannot be written: cannot write Touchstone: the frequencies do not ascend' narrow.err ||
        { echo \"exit $status\"; cat narrow.err; false; }"
check "no temporary folder is left" bash -c "[ -z \"\$(ls -A '$TMPDIR')\" ]"

finish
