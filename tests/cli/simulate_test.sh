#!/usr/bin/env bash
# orlenza-cli's simulation end to end, with the real openEMS at the draft quality: its table (in the
# locale's separator), CSV and JSON tell the same figures, and its plot is valid SVG with the S11
# curve and both cuts; figures that could mislead say so; a file that cannot be written after the
# run loses none of its results, and each file is whole or not there; a TMPDIR that cannot be
# used or fills up, a crashed or killed engine, and Ctrl-C, SIGTERM or SIGHUP end with their own
# exit code and message, no engine left running and no temporary folder left behind, and a run
# out of memory ends; the kept folder follows no link planted in it; a relative folder on PATH
# finds the engine.
# usage: simulate_test.sh path/to/orlenza-cli
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
cli=$1
make_work_folder "${TMPDIR:-/tmp}/orlenza-simulate-test.XXXXXX"
mkdir "$work/tmp"
export TMPDIR=$work/tmp

# The table takes the locale's separator: Italian, built into a scratch folder.
mkdir "$work/locale"
localedef -i it_IT -f UTF-8 "$work/locale/it_IT.UTF-8"

# The textbook feed for 2450 MHz in a 90 mm can: probe 30.6 mm, 50.8 mm from the closed end, a
# can of 152.3 mm.
feed=(--simulate -f 2450 -d 90 --quality draft)
# Figures that could mislead: a probe of 25 mm matches best near 2130 MHz, far below the
# frequency, whose |S11| lies near -10 dB; a range from 2150 MHz cuts that dip off, so that the
# lowest |S11| is the range's first point. It ends short of TM01's cut-off at 2549.8 MHz, above
# which the can has a dip of its own.
misleading=(--probe-length 25 --range 2150:2490)
# run_feed output status [VARIABLE=value...] -- arguments...: one simulation of the feed that
# exits with the status; one that does not shows its messages.
run_feed() {
    local output=$1 expected=$2 status=0 environment=()
    shift 2
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    env "${environment[@]}" "$cli" "${feed[@]}" "$@" >"$work/$output" 2>"$work/$output.err" ||
        status=$?
    [ "$status" -eq "$expected" ] || {
        echo "FAIL: ${feed[*]} $* exited $status, expected $expected:" >&2
        cat "$work/$output.err" >&2
        exit 1
    }
}
run_feed feed.json 0 -- "${misleading[@]}" --format json --plot "$work/feed.svg" \
    --dish 600 --f-over-d 0.4 --pattern-out "$work/feed_pattern.csv"
# A plot that cannot be written once the run is done loses none of its results.
run_feed feed.csv 74 -- "${misleading[@]}" --format csv --plot /dev/full
run_feed feed.table 0 LOCPATH="$work/locale" LC_ALL=it_IT.UTF-8 -- "${misleading[@]}" \
    --keep "$work/kept"

check "the JSON parses and names the run" python3 -c '
import json, sys
run = json.load(open(sys.argv[1]))
geometry = run["geometry"]
assert (geometry["diameter_mm"], geometry["probe_length_mm"], geometry["probe_distance_mm"],
        geometry["length_mm"], geometry["wire_mm"]) == (90, 25, 50.8, 152.3, 2), geometry
assert run["quality"] == "draft" and run["converged"] is True, run["quality"]
assert run["cells"] > 0 and run["timesteps"] > 0 and run["threads"] >= 1
# openEMS reports the energy every 4 s of the wall clock: a shorter run has no figure for it, and
# a run that settles early stops with the energy still high, more so on a loaded machine.
assert run["energy_db"] is None or run["energy_db"] < 0, run["energy_db"]
# Ended once its answer settled: S11 and the far field within the bounds of the rule.
settling = run["settling"]
assert run["ended_by"] == "settled", run["ended_by"]
assert settling["s11_change"] <= settling["s11_tolerance"] == 0.002, settling
assert settling["far_field_share_lacking"] <= settling["far_field_tolerance"] == 0.005, settling
' "$work/feed.json"
# The dish's vertex sends back G lambda / (4 pi f) (S. Silver, Microwave Antenna Theory and Design,
# 1949, ch. 12), G the can's directivity on its axis: it moves |S11| by up to that either way.
check "on a dish: the factors multiply to the total, the match moves by the vertex's reflection" \
    python3 -c '
import json, math, sys
run = json.load(open(sys.argv[1]))
d = run["dish"]
e = d["efficiency"]
product = math.prod(value for key, value in e.items() if key != "aperture")
assert abs(product - e["aperture"]) < 1e-9 and "blockage" in e and "mismatch" not in e, e
wavelength = 299792.458 / 2450
assert abs(d["gain_dbi"] - 10 * math.log10(e["aperture"] * (math.pi * 600 / wavelength) ** 2)) < 0.05
s11 = 10 ** (run["s11_at"][0]["s11_db"] / 20)
match = d["match"]
back = 10 ** (run["directivity_dbi"] / 10) * wavelength / (4 * math.pi * d["focal_mm"])
assert match["vertex_on_dish"] and abs(match["reflection"] - back) < 0.1 * back, (match, back)
r = match["reflection"]
assert abs(match["mismatch"]["can"] - (1 - s11 ** 2)) < 0.002, (match, s11)
assert abs(match["mismatch"]["least"] - (1 - (s11 + r) ** 2)) < 0.002, match
assert abs(match["mismatch"]["most"] - (1 - (s11 - r) ** 2)) < 0.002, match
gains = d["realized_gain_dbi"]
assert abs(gains["least"] - d["gain_dbi"] - 10 * math.log10(match["mismatch"]["least"])) < 1e-6, gains
assert run["phase_centre_mm"]["over"] == "dish"
# The 90 mm can as an open-ended circular guide in TE11 (L. J. Chu, J. Appl. Phys. 11, 1940; S.
# Silver, Microwave Antenna Theory and Design, 1949, ch. 10): its budget peaks at f/D 0.34, and
# its flat-phased aperture puts the phase centre at the mouth. The can adds its wall currents and
# its probe: within 0.06 and 10 mm (0.08 wavelengths) of these.
assert abs(d["best"]["f_over_d"] - 0.34) < 0.06, d["best"]
assert abs(run["phase_centre_mm"]["both"]) < 10, run["phase_centre_mm"]
' "$work/feed.json"
"$cli" --pattern "$work/feed_pattern.csv" -f 2450 --dish 600 --f-over-d 0.4 --format json \
    >"$work/from_file.json"
check "--pattern-out's file gives --pattern the simulation's figures, but for S11 and the can" \
    python3 -c '
import json, sys
a = json.load(open(sys.argv[1]))["dish"]["efficiency"]
b = json.load(open(sys.argv[2]))["dish"]["efficiency"]
for key in ("spillover", "illumination", "phase"):
    assert abs(a[key] - b[key]) < 0.002, (key, a[key], b[key])
' "$work/feed.json" "$work/from_file.json"
check "a plot that cannot be written: the CSV whole on standard output, then the file named, exit 74" \
    bash -c "[ \$(wc -l <'$work/feed.csv') -eq 202 ] &&
        grep -qx 'orlenza-cli: --plot: cannot write /dev/full: No space left on device' '$work/feed.csv.err'"
# Three runs, one a format: each run of one model ends at the same step of its own time, however
# busy the machine, so the CSV's numbers are the JSON's to the last digit, and the table's are
# the JSON's rounded, in the locale's comma.
check "JSON, CSV and the table tell the same figures" python3 -c '
import csv, json, re, sys
run = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
table = open(sys.argv[3]).read()
problems = []
points = run["s11"]
if len(rows) != len(points):
    problems.append(f"{len(rows)} CSV rows against {len(points)} points")
for row, point in zip(rows, points):
    for key, value in point.items():
        written = row[key]
        if value is None or written == "":
            ok = value is None and written == ""
        else:
            ok = float(written) == value
        if not ok:
            problems.append(f"{key}: {written} in CSV against {value} in JSON")
def shown(label):
    match = re.search(rf"^{re.escape(label)} +(-?[0-9]+(,[0-9]+)?)\b", table, re.MULTILINE)
    return float(match.group(1).replace(",", ".")) if match else None
at = run["s11_at"][0]
for label, value, bound in (("S11 at 2450 MHz", at["s11_db"], 0.05),
                            ("best match", run["best_match"]["s11_db"], 0.05),
                            ("directivity", run["directivity_dbi"], 0.05),
                            ("front to back", run["front_to_back_db"], 0.05),
                            # The table has no dish, the JSON the 60 cm one with the shadow of the can,
                            # which moves the best f/D by a hundredth or two.
                            ("best f/D", run["dish"]["best"]["f_over_d"], 0.03)):
    if shown(label) is None or abs(shown(label) - value) > bound + 1e-9:
        problems.append(f"table: {label} {shown(label)} against {value}")
for problem in problems[:10]:
    print(problem)
sys.exit(1 if problems else 0)
' "$work/feed.json" "$work/feed.csv" "$work/feed.table"
check "the table takes the locale's decimal comma" bash -c "
    grep -qx 'can                 90,0 mm inside, wall 0,20 mm, 152,3 mm long' '$work/feed.table' &&
    grep -Eq '^S11 at 2450 MHz     -?[0-9]+,[0-9] dB, VSWR [0-9]+,[0-9]{2}, Z [0-9]+,[0-9] [+-] j[0-9]+,[0-9] ohm' '$work/feed.table'"
# The range runs from 2150 MHz in 200 even steps to its end: 2150 + i (end - 2150) / 200, each
# and the end to the hertz.
check "CSV frequencies: at most six decimals, evenly spaced from 2150 MHz" python3 -c '
import csv, re, sys
written = [row["frequency_mhz"] for row in csv.DictReader(open(sys.argv[1]))]
bad = [text for text in written if not re.fullmatch(r"[0-9]+(\.[0-9]{1,6})?", text)]
assert not bad, bad[:5]
first, last = float(written[0]), float(written[-1])
assert first == 2150, first
for i, text in enumerate(written):
    assert abs(float(text) - (first + i * (last - first) / 200)) <= 1.01e-6, (i, text)
' "$work/feed.csv"
# The lowest |S11| is the first point; the frequency lies outside the dip's -10 dB band, and in
# a band of its own only where |S11| there is at or below -10 dB.
check "JSON: the best match at the range's end says so; the bands are the frequency's and the dip's" python3 -c '
import json, sys
run = json.load(open(sys.argv[1]))
best = run["best_match"]
assert best["at_range_end"] is True and best["frequency_mhz"] == 2150, best
dip = best["bandwidth_10db_mhz"]
assert dip["lower_open"] and dip["lower"] == 2150 and not dip["upper_open"], dip
assert dip["upper"] < 2450, dip
band, at = run["bandwidth_10db_mhz"], run["s11_at"][0]
assert (band is None) == (at["s11_db"] > -10), (band, at["s11_db"])
assert band is None or band["lower"] <= 2450 <= band["upper"], band
' "$work/feed.json"
check "... the table likewise" bash -c "
    grep -Eqx 'best match          -[0-9]+,[0-9] dB at 2150 MHz, at the end of the range: the best match may lie beyond it' '$work/feed.table' &&
    grep -Eqx '(-10 dB bandwidth    none at 2450 MHz, where \|S11\| is -[0-9],[0-9] dB|-10 dB bandwidth    (below )?2[0-9]{3} to (above )?2[0-9]{3} MHz .*)' '$work/feed.table' &&
    grep -Eqx \"best match's band   below 2150 to 2[0-9]{3} MHz \\([0-9]+ MHz or more, beyond the range\\)\" '$work/feed.table'"
check "... and the plot" python3 -c '
import sys, xml.etree.ElementTree as tree
texts = ["".join(node.itertext())
         for node in tree.parse(sys.argv[1]).iter("{http://www.w3.org/2000/svg}text")]
sys.exit(0 if "best match at the range\x27s end: it may lie beyond" in texts else "no note in " + repr(texts))
' "$work/feed.svg"
check "the plot is valid SVG" xmllint --noout "$work/feed.svg"
check "... with the S11 curve, both cuts and the dish's curve, every point drawn" python3 -c '
import json, sys, xml.etree.ElementTree as tree
run = json.load(open(sys.argv[1]))
svg = tree.parse(sys.argv[2]).getroot()
texts = " ".join("".join(node.itertext()) for node in svg.iter("{http://www.w3.org/2000/svg}text"))
for label in ("E-plane", "H-plane", "Frequency (MHz)", "dB", "f/D", "your dish: f/D 0.40"):
    if label not in texts:
        sys.exit("no text " + label)
lengths = [len(line.get("points").split()) for line in svg.iter("{http://www.w3.org/2000/svg}polyline")]
count = len(run["s11"])
if count not in lengths:
    sys.exit(f"no line of the {count} points of the S11 curve")
if len(run["dish"]["curve"]) not in lengths:
    sys.exit("no line of the curve on a dish")
# The solid E-plane is drawn in a few long lines where it leaves the plot; the dashed H-plane in
# many short ones.
if sum(length for length in lengths if length >= 50) < count + len(run["e_plane"]) // 2:
    sys.exit(f"too few points for both curves: {sorted(lengths)[-6:]}")
' "$work/feed.json" "$work/feed.svg"
check "--keep: the model and the engine's output kept" bash -c "
    cd '$work/kept' && [ -s can.xml ] && [ -s nf2ff.xml ] && [ -s openEMS.log ] && [ -s port_ut1 ] &&
    [ -s nf2ff.h5 ]"
check "no temporary folder is left after a run" bash -c "[ -z \"\$(ls -A '$TMPDIR')\" ]"

# --- Where the run's folder cannot be: exit 73 before the engine starts -------------------------
check "an unusable TMPDIR: exit 73, naming TMPDIR and the system's reason" bash -c "
    status=0; TMPDIR=/nonexistent '$cli' ${feed[*]} >'$work/out' 2>'$work/err' || status=\$?
    [ \$status -eq 73 ] && [ ! -s '$work/out' ] &&
    grep -qx \"orlenza-cli: TMPDIR (/nonexistent) cannot hold the run's folder: cannot make /nonexistent/orlenza-sim-...: No such file or directory\" '$work/err' ||
        { echo \"exit \$status\"; cat '$work/err'; false; }"
# Without PATH, openEMS is looked for where execvp looks: it is found, and the folder is next.
check "PATH unset: openEMS found in the system's folders, as execvp finds it" bash -c "
    status=0; env -u PATH TMPDIR=/nonexistent '$cli' ${feed[*]} >/dev/null 2>'$work/err' ||
        status=\$?
    [ \$status -eq 73 ] && grep -q 'TMPDIR (/nonexistent)' '$work/err' ||
        { echo \"exit \$status\"; cat '$work/err'; false; }"

# A TMPDIR of its own size: a tmpfs in a mount namespace of the test's own, where the machine
# lets users have one. in_small_tmpdir size script: runs the script with TMPDIR on the tmpfs.
in_small_tmpdir() {
    mkdir -p "$work/small"
    unshare --user --map-root-user --mount bash -c '
        mount -t tmpfs -o "size=$1" tmpfs "$2" && export TMPDIR=$2 && eval "$3"' _ "$1" "$work/small" "$2"
}
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "skip: no mount namespace for a small TMPDIR"
else
    small=$work/small
    # 600 KiB (614 kB) against a draft run's folder of some 1 MB.
    check "TMPDIR too small for the run's folder: exit 73 at once, with both sizes" in_small_tmpdir 600k "
        status=0; '$cli' ${feed[*]} >'$work/out' 2>'$work/err' || status=\$?
        [ \$status -eq 73 ] && [ ! -s '$work/out' ] &&
        grep -Eqx 'orlenza-cli: TMPDIR \($small\) has 614 kB free, and the run writes about [0-9.]+ MB there: free some room, or point TMPDIR elsewhere' '$work/err' &&
        [ -z \"\$(ls -A '$small')\" ] || { echo \"exit \$status\"; cat '$work/err'; false; }"
    # Room for the run, filled up by another program as the engine starts.
    check "TMPDIR full during the run: exit 74, naming it, no folder left" in_small_tmpdir 3m "
        status=0; '$cli' ${feed[*]} >'$work/out' 2>'$work/err' & pid=\$!
        for _ in \$(seq 600); do pgrep -P \$pid -x openEMS >/dev/null && break; sleep 0.1; done
        cat /dev/zero >'$small/filler' 2>/dev/null
        wait \$pid || status=\$?
        [ \$status -eq 74 ] && [ ! -s '$work/out' ] &&
        grep -qx 'orlenza-cli: TMPDIR ($small) ran out of space during the run: free some room there, or point TMPDIR elsewhere' '$work/err' &&
        [ \"\$(ls -A '$small')\" = filler ] || { echo \"exit \$status\"; cat '$work/err'; ls -A '$small'; false; }"
fi

# The signal to the program alone: it ends the engine it started, which runs in a group of its own.
# interrupted signal status message [arguments...]
interrupted() {
    local signal=$1 expected=$2 message=$3 pid engine status=0
    shift 3
    "$cli" "${feed[@]}" "$@" >/dev/null 2>"$work/signal.err" &
    pid=$!
    wait_until 120 pgrep -P "$pid" -x openEMS >/dev/null ||
        { echo "the engine did not start"; kill "$pid"; return 1; }
    engine=$(pgrep -P "$pid" -x openEMS)
    sleep 1
    kill -s "$signal" "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq "$expected" ] || { echo "exit $status, expected $expected"; cat "$work/signal.err"; return 1; }
    grep -qxF "orlenza-cli: $message" "$work/signal.err" || { echo "not said: $message"; cat "$work/signal.err"; return 1; }
    [ -z "$(ls -A "$TMPDIR")" ] || { echo "left behind:"; ls -A "$TMPDIR"; return 1; }
    ! kill -0 "$engine" 2>/dev/null || { echo "openEMS $engine still runs"; return 1; }
}
removed="interrupted: the simulation has ended, and its files are removed"
check "SIGINT with --keep ends the engine, keeps its files so far, exit 130" \
    interrupted INT 130 "interrupted: the simulation has ended; its files so far are kept in $work/kept-int" \
    --keep "$work/kept-int"
check "... in the folder asked for" test -s "$work/kept-int/can.xml"
check "SIGTERM ends the engine, removes its folder, exit 143" interrupted TERM 143 "$removed"
check "SIGHUP, the terminal closed, likewise, exit 129" interrupted HUP 129 "$removed"

# openEMS ended by a signal: a crash, told as one, with its last lines; a SIGKILL that no one says
# the out-of-memory killer sent, as what it may be. crashed signal message
crashed() {
    local signal=$1 message=$2 pid engine status=0
    ulimit -c 0
    "$cli" "${feed[@]}" >"$work/out" 2>"$work/err" &
    pid=$!
    wait_until 120 pgrep -P "$pid" -x openEMS >/dev/null ||
        { echo "the engine did not start"; kill "$pid"; return 1; }
    engine=$(pgrep -P "$pid" -x openEMS)
    sleep 1
    kill -s "$signal" "$engine"
    wait "$pid" || status=$?
    [ "$status" -eq 70 ] && [ ! -s "$work/out" ] && grep -qxF "orlenza-cli: $message" "$work/err" &&
        grep -q '^  [^ ]' "$work/err" && [ -z "$(ls -A "$TMPDIR")" ] ||
        { echo "exit $status"; cat "$work/err"; ls -A "$TMPDIR"; return 1; }
}
check "openEMS crashed: exit 70, the signal in words and its last lines" \
    crashed SEGV 'openEMS crashed (segmentation fault); its last lines:'
check "openEMS killed by a user: exit 70, not blamed on the memory" \
    crashed KILL 'openEMS was killed (SIGKILL), as by the out-of-memory killer or a user; its last lines:'

# The engine ended by the out-of-memory killer, in a memory group of the test's own (version 1's
# memory controller or version 2's), where the machine lets the test make one: 20 MB, against
# the 40 MB that the draft engine takes. --max-cells, as the limit would refuse the run before it.
memory_group=
for base in "/sys/fs/cgroup/memory$(sed -n 's/^[0-9]*:memory://p' /proc/self/cgroup)" \
    "/sys/fs/cgroup$(sed -n 's/^0:://p' /proc/self/cgroup)"; do
    group=$base/orlenza-test-$$
    [ -d "$base" ] && mkdir "$group" 2>/dev/null || continue
    if { echo 20M >"$group/memory.limit_in_bytes" || echo 20M >"$group/memory.max"; } 2>/dev/null &&
        sh -c 'echo $$ >"$1/cgroup.procs"' _ "$group" 2>/dev/null; then
        # No swap to escape to.
        { echo 20M >"$group/memory.memsw.limit_in_bytes" || echo 0 >"$group/memory.swap.max"; } \
            2>/dev/null || true
        memory_group=$group
        break
    fi
    rmdir "$group"
done
if [ -z "$memory_group" ]; then
    echo "skip: no memory group of the test's own"
else
    out_of_memory() {
        local status=0
        sh -c 'echo $$ >"$1/cgroup.procs" && shift && exec "$@"' _ "$memory_group" \
            "$cli" "${feed[@]}" --max-cells 10000000 >"$work/out" 2>"$work/err" || status=$?
        rmdir "$memory_group"
        [ "$status" -eq 70 ] && [ ! -s "$work/out" ] &&
            grep -qxF 'orlenza-cli: openEMS ran out of memory and was killed, as the system does when memory runs out; its last lines:' "$work/err" &&
            [ -z "$(ls -A "$TMPDIR")" ] || { echo "exit $status"; cat "$work/err"; return 1; }
    }
    check "openEMS ended by the out-of-memory killer: exit 70, said so" out_of_memory
fi

# --- Out of memory under a limit of the address space: the run ends, never hangs --------------
# 600 MB holds a draft run; 200 MB does not hold the buffer of the ring-down's BLAS beside the
# program (nor, where the engine runs on many threads, the engine): exit 70 as for any allocation
# that fails. limited kilobytes status
limited() {
    local status=0
    (ulimit -v "$1" && exec timeout -s KILL 120 "$cli" "${feed[@]}" --format csv) \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$2" ] && [ -z "$(ls -A "$TMPDIR")" ] || { echo "exit $status"; cat "$work/err"; return 1; }
    [ "$2" -eq 0 ] || grep -v ': notice: ' "$work/err" | head -1 |
        grep -Eqx 'orlenza-cli: (std::bad_alloc|openEMS ran out of memory and crashed \(aborted\); its last lines:)' ||
        { cat "$work/err"; return 1; }
}
check "under ulimit -v 600000: the run ends as it would without" limited 600000 0
check "under ulimit -v 200000: out of memory, exit 70, nothing left behind" limited 200000 70

# --- The kept folder: what is planted in it during the run is not followed -------------------
# during_run function arguments...: a run of the feed, with the function called once its engine
# runs; its exit status in run_status, its messages in $work/during.err.
during_run() {
    local act=$1 pid
    shift
    run_status=0
    "$cli" "${feed[@]}" --format csv "$@" >"$work/during.out" 2>"$work/during.err" &
    pid=$!
    wait_until 120 pgrep -P "$pid" -x openEMS >/dev/null ||
        { echo "the engine did not start"; kill "$pid"; return 1; }
    "$act"
    wait "$pid" || run_status=$?
}
echo "the user's own" >"$work/victim.txt"
plant_links() {
    ln -s ../victim.txt "$work/planted/can.xml"
    ln -s ../victim.txt "$work/planted/openEMS.log"
}
planted() {
    during_run plant_links --keep "$work/planted"
    [ "$run_status" -eq 74 ] && [ "$(wc -l <"$work/during.out")" -eq 202 ] &&
        grep -qxF "orlenza-cli: --keep: cannot keep the run in $work/planted: can.xml appeared there during the run, and is left as it is; openEMS.log appeared there during the run, and is left as it is" "$work/during.err" &&
        [ "$(cat "$work/victim.txt")" = "the user's own" ] && [ -s "$work/planted/port_ut1" ] &&
        [ -L "$work/planted/can.xml" ] || { echo "exit $run_status"; cat "$work/during.err"; return 1; }
}
check "links planted in the kept folder during the run: not followed, named, exit 74; the rest kept" \
    planted
mkdir "$work/elsewhere"
swap_folder() {
    mv "$work/swapped" "$work/swapped.moved"
    ln -s elsewhere "$work/swapped"
}
swapped() {
    during_run swap_folder --keep "$work/swapped"
    [ "$run_status" -eq 74 ] &&
        grep -qxF "orlenza-cli: --keep: cannot keep the run in $work/swapped: the folder was moved or replaced during the run; the run is kept where it went, in $work/swapped.moved" "$work/during.err" &&
        [ -z "$(ls -A "$work/elsewhere")" ] && [ -s "$work/swapped.moved/can.xml" ] ||
        { echo "exit $run_status"; cat "$work/during.err"; ls -A "$work/elsewhere"; return 1; }
}
check "a kept folder replaced by a link during the run: the link not followed, the run where the folder went" \
    swapped
ln -s nowhere "$work/dangling"
check "a link to nothing as the kept folder: said so, exit 73 before the run, nothing made" bash -c "
    status=0; '$cli' ${feed[*]} --keep '$work/dangling' >'$work/out' 2>'$work/err' || status=\$?
    [ \$status -eq 73 ] && [ ! -s '$work/out' ] && [ ! -e '$work/nowhere' ] &&
    grep -qxF \"orlenza-cli: --keep: cannot keep the run in $work/dangling: it is a symbolic link to nowhere, which does not exist\" '$work/err' ||
        { echo \"exit \$status\"; cat '$work/err'; false; }"

# --- The run's files: whole, or not there ----------------------------------------------------
# While the engine runs, the plot's path holds nothing and the Touchstone file what it held; each
# takes its results whole once the run is done, and nothing else is left beside them.
mkdir "$work/outputs"
echo "the user's own" >"$work/outputs/old.s1p"
look_at_outputs() { { ls -A "$work/outputs"; cat "$work/outputs/old.s1p"; } >"$work/outputs.during"; }
outputs_whole() {
    during_run look_at_outputs --plot "$work/outputs/feed.svg" --touchstone "$work/outputs/old.s1p"
    [ "$run_status" -eq 0 ] && ! grep -qx 'feed.svg' "$work/outputs.during" &&
        grep -qx "the user's own" "$work/outputs.during" &&
        [ "$(ls -A "$work/outputs" | tr '\n' ' ')" = 'feed.svg old.s1p ' ] &&
        xmllint --noout "$work/outputs/feed.svg" &&
        [ "$(grep -c '^[0-9]' "$work/outputs/old.s1p")" -eq 201 ] ||
        { echo "exit $run_status"; cat "$work/during.err" "$work/outputs.during"; ls -A "$work/outputs"; return 1; }
}
check "during the run the files hold what they held, and after it the results whole" outputs_whole
# A reader of standard output that leaves early (| head): the files are written first, whole,
# and the program then ends as a Unix tool does, by SIGPIPE, 141, without a word; where SIGPIPE
# is ignored, the write fails: 74, said so. Nothing is left beside the files.
mkdir "$work/piped"
piped() {
    local ignore=$1 expected=$2 last=$3 status=0
    rm -f "$work/piped/"*
    bash -c "$ignore; '$cli' ${feed[*]} --format json --plot '$work/piped/pj.svg' \
        --touchstone '$work/piped/pj.s1p' 2>'$work/piped.err' | head -c 100 >/dev/null
        exit \${PIPESTATUS[0]}" || status=$?
    [ "$status" -eq "$expected" ] && [ "$(ls -A "$work/piped" | tr '\n' ' ')" = 'pj.s1p pj.svg ' ] &&
        xmllint --noout "$work/piped/pj.svg" && [ "$(grep -c '^[0-9]' "$work/piped/pj.s1p")" -eq 201 ] &&
        [ "$(grep -v ': notice: ' "$work/piped.err")" = "$last" ] ||
        { echo "exit $status"; cat "$work/piped.err"; ls -A "$work/piped"; return 1; }
}
check "standard output's reader leaves early: the files whole, then SIGPIPE, 141, nothing said" \
    piped : 141 ""
check "... with SIGPIPE ignored: the files whole, exit 74, the closed pipe told" \
    piped "trap '' PIPE" 74 "orlenza-cli: cannot write to standard output: Broken pipe"
# Ended by SIGKILL during the run, which no program can catch: the file there keeps what it held,
# and nothing new is beside it. The run's folder in TMPDIR is left, as it must be.
mkdir "$work/killed" "$work/killed-tmp"
echo "the user's own" >"$work/killed/old.s1p"
killed() {
    local pid
    TMPDIR="$work/killed-tmp" "$cli" "${feed[@]}" --plot "$work/killed/feed.svg" \
        --touchstone "$work/killed/old.s1p" >/dev/null 2>&1 &
    pid=$!
    wait_until 120 pgrep -P "$pid" -x openEMS >/dev/null ||
        { echo "the engine did not start"; kill "$pid"; return 1; }
    kill -KILL "$pid"
    wait "$pid" || true
    [ "$(ls -A "$work/killed")" = old.s1p ] && [ "$(cat "$work/killed/old.s1p")" = "the user's own" ] ||
        { ls -A "$work/killed"; return 1; }
}
check "killed during the run: the file there as it was, nothing beside it" killed
if unshare --user --map-root-user --mount true 2>/dev/null; then
    # A folder with room for one small file, its own tmpfs in a mount namespace of the test's own.
    mkdir "$work/tiny"
    tiny=$work/tiny
    check "files that do not fit: exit 74, each named; the one there keeps what it held, none is begun" \
        unshare --user --map-root-user --mount bash -c "
        mount -t tmpfs -o size=8k tmpfs '$tiny' && echo \"the user's own\" >'$tiny/old.s1p' &&
        status=0 && '$cli' ${feed[*]} --format csv --plot '$tiny/feed.svg' --touchstone '$tiny/old.s1p' \
            >'$work/out' 2>'$work/err' || status=\$?
        [ \$status -eq 74 ] && [ \$(wc -l <'$work/out') -eq 202 ] &&
        grep -qxF 'orlenza-cli: --plot: cannot write $tiny/feed.svg: No space left on device' '$work/err' &&
        grep -qxF 'orlenza-cli: --touchstone: cannot write $tiny/old.s1p: No space left on device' '$work/err' &&
        [ \"\$(ls -A '$tiny')\" = old.s1p ] && [ \"\$(cat '$tiny/old.s1p')\" = \"the user's own\" ] ||
            { echo \"exit \$status\"; cat '$work/err'; ls -A '$tiny'; false; }"
fi

# --- The engine's path: a folder of PATH relative to the current one -------------------------
# Stand-ins that say they ran, and run the real programs.
mkdir -p "$work/relative/bin"
for program in openEMS nf2ff; do
    printf '#!/bin/sh\necho "$0" >>"%s/relative/ran"\nexec %s "$@"\n' "$work" "$(command -v "$program")" \
        >"$work/relative/bin/$program"
    chmod +x "$work/relative/bin/$program"
done
check "PATH with a relative folder: the engine found there, and run in the run's own folder" bash -c "
    cd '$work/relative' && PATH=bin:\$PATH '$cli' ${feed[*]} --format csv >'$work/out' 2>'$work/err' &&
    [ \$(wc -l <'$work/out') -eq 202 ] &&
    [ \"\$(cat ran)\" = '$work/relative/bin/openEMS
$work/relative/bin/nf2ff' ] || { cat '$work/err' ran; false; }"

finish
