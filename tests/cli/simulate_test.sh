#!/usr/bin/env bash
# orlenza-cli's simulation end to end, with the real openEMS at the draft quality: its table, CSV
# and JSON tell the same figures, its plot is valid SVG with the S11 curve and both cuts, and
# Ctrl-C or SIGTERM ends the engine and leaves no temporary folder.
# usage: simulate_test.sh path/to/orlenza-cli
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1
make_work_folder "${TMPDIR:-/tmp}/orlenza-simulate-test.XXXXXX"
mkdir "$work/tmp"
export TMPDIR=$work/tmp

# The textbook feed for 2450 MHz in a 90 mm can: probe 30.6 mm, 50.8 mm from the closed end, a
# can of 152.3 mm.
feed=(--simulate -f 2450 -d 90 --quality draft)
# run_feed output arguments...: one simulation of the feed; a failed run shows its messages.
run_feed() {
    local output=$1 status=0
    shift
    "$cli" "${feed[@]}" "$@" >"$work/$output" 2>"$work/$output.err" || status=$?
    [ "$status" -eq 0 ] ||
        { echo "FAIL: ${feed[*]} $* exited $status:" >&2; cat "$work/$output.err" >&2; exit 1; }
}
run_feed feed.json --format json --plot "$work/feed.svg"
run_feed feed.csv --format csv
run_feed feed.table

check "the JSON parses and names the run" python3 -c '
import json, sys
run = json.load(open(sys.argv[1]))
geometry = run["geometry"]
assert (geometry["diameter_mm"], geometry["probe_length_mm"], geometry["probe_distance_mm"],
        geometry["length_mm"], geometry["wire_mm"]) == (90, 30.6, 50.8, 152.3, 2), geometry
assert run["quality"] == "draft" and run["converged"] is True, run["quality"]
assert run["cells"] > 0 and run["timesteps"] > 0 and run["threads"] >= 1
assert run["energy_db"] <= -30, run["energy_db"]
' "$work/feed.json"
# Three runs, one a format: openEMS checks its energy every 4 s of its own time, so that two runs
# of one model stop some steps apart, and their figures differ in the last digits; within these
# bounds, which a run's own convergence exceeds.
check "JSON, CSV and the table tell the same figures" python3 -c '
import csv, json, re, sys
run = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
table = open(sys.argv[3]).read()
bounds = {"frequency_mhz": 0.0, "s11_real": 0.005, "s11_imag": 0.005, "impedance_real_ohm": 2.0,
          "impedance_imag_ohm": 2.0}
# |S11| in dB and the VSWR by the magnitude they stand for.
magnitude = {"s11_db": lambda db: 10 ** (db / 20), "vswr": lambda v: (v - 1) / (v + 1)}
problems = []
points = run["s11"]
if len(rows) != len(points):
    problems.append(f"{len(rows)} CSV rows against {len(points)} points")
for row, point in zip(rows, points):
    for key, value in point.items():
        written = row[key]
        if value is None or written == "":
            ok = value is None and written == ""
        elif key in magnitude:
            ok = abs(magnitude[key](float(written)) - magnitude[key](value)) <= 0.005
        else:
            ok = abs(float(written) - value) <= bounds[key]
        if not ok:
            problems.append(f"{key}: {written} in CSV against {value} in JSON")
def shown(label):
    match = re.search(rf"^{re.escape(label)} +(-?[0-9.]+)", table, re.MULTILINE)
    return float(match.group(1)) if match else None
at = run["s11_at"][0]
for label, value, bound in (("S11 at 2450 MHz", at["s11_db"], 0.3),
                            ("best match", run["best_match"]["s11_db"], 0.5),
                            ("directivity", run["directivity_dbi"], 0.1),
                            ("front to back", run["front_to_back_db"], 0.5),
                            ("dish f/D", run["dish_f_over_d"], 0.01)):
    if shown(label) is None or abs(shown(label) - value) > bound:
        problems.append(f"table: {label} {shown(label)} against {value}")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
' "$work/feed.json" "$work/feed.csv" "$work/feed.table"
check "the plot is valid SVG" xmllint --noout "$work/feed.svg"
check "... with the S11 curve and both cuts, every point drawn" python3 -c '
import json, sys, xml.etree.ElementTree as tree
run = json.load(open(sys.argv[1]))
svg = tree.parse(sys.argv[2]).getroot()
texts = " ".join("".join(node.itertext()) for node in svg.iter("{http://www.w3.org/2000/svg}text"))
for label in ("E-plane", "H-plane", "Frequency (MHz)", "dB"):
    if label not in texts:
        sys.exit("no text " + label)
lengths = [len(line.get("points").split()) for line in svg.iter("{http://www.w3.org/2000/svg}polyline")]
count = len(run["s11"])
if count not in lengths:
    sys.exit(f"no line of the {count} points of the S11 curve")
# The solid E-plane is drawn in a few long lines where it leaves the plot; the dashed H-plane in
# many short ones.
if sum(length for length in lengths if length >= 50) < count + len(run["e_plane"]) // 2:
    sys.exit(f"too few points for both curves: {sorted(lengths)[-6:]}")
' "$work/feed.json" "$work/feed.svg"
check "no temporary folder is left after a run" bash -c "[ -z \"\$(ls -A '$TMPDIR')\" ]"

# The signal to the program alone: it ends the engine it started, which runs in a group of its own.
interrupted() {
    local signal=$1 expected=$2 pid engine status=0
    "$cli" "${feed[@]}" >/dev/null 2>"$work/signal.err" &
    pid=$!
    wait_until 120 pgrep -P "$pid" -x openEMS >/dev/null ||
        { echo "the engine did not start"; kill "$pid"; return 1; }
    engine=$(pgrep -P "$pid" -x openEMS)
    sleep 1
    kill -s "$signal" "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq "$expected" ] || { echo "exit $status, expected $expected"; cat "$work/signal.err"; return 1; }
    [ -z "$(ls -A "$TMPDIR")" ] || { echo "left behind:"; ls -A "$TMPDIR"; return 1; }
    ! kill -0 "$engine" 2>/dev/null || { echo "openEMS $engine still runs"; return 1; }
}
check "SIGINT ends the engine, removes its folder, exit 130" interrupted INT 130
check "SIGTERM likewise, exit 143" interrupted TERM 143

finish
