#!/usr/bin/env bash
# The trim held to its bar, at the normal quality (minutes; not run by CI): each case of
# tests/cli/trim/cases trimmed at draft through orlenza-cli, as its test does, then the probe it
# advises (the one built where it advises none) and the tuned feed simulated at normal. Prints,
# a case a line: the feed as built, the change the tuned feed asks for, the advice, and S11 at the
# frequency (the worst over a band) of the advised probe against the tuned feed's, and whether
# the case meets the bar: a feed built as tuned told no cut, a probe at another distance than the
# tuned one blamed on the distance, any other advised probe within 1 dB of the tuned feed. Exits 1
# where a case misses it.
# usage: trim-bar.sh path/to/orlenza-cli [CASE...]
set -euo pipefail
cli=$1
shift
here=$(cd "$(dirname "$0")/../tests/cli/trim" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orlenza-trim-bar.XXXXXX")
trap 'rm -rf "$work"' EXIT

names=()
while read -r name rest; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    [ $# -gt 0 ] && [[ " $* " != *" $name "* ]] && continue
    names+=("$name")
    read -r -a words <<<"$rest"
    n=${#words[@]}
    told=("${words[@]:0:n-2}")
    printf '%s\n' "${words[n-2]}" "${words[n-1]}" >"$work/$name.tuned"
    printf '%s\n' "${told[@]}" >"$work/$name.told"
    (
        start=$(date +%s%N)
        "$cli" --trim "${told[@]}" --quality draft --measured "$here/$name.s1p" --format json \
            >"$work/$name.json" 2>"$work/$name.err" || echo "exit $?" >>"$work/$name.err"
        echo $((($(date +%s%N) - start) / 1000000)) >"$work/$name.milliseconds"
    ) &
done < "$here/cases"
wait

# The feed as built is the measurement's, as its Touchstone comment gives it.
for name in "${names[@]}"; do
    mapfile -t told <"$work/$name.told"
    read -r length distance < <(sed -n 's/^! probe \([0-9.]*\) mm long, .* wire, \([0-9.]*\) mm from the closed end$/\1 \2/p' "$here/$name.s1p")
    echo "$length $distance" >"$work/$name.built"
    advised=$(python3 -c 'import json, sys
t = json.load(open(sys.argv[1]))["trim"]
print(t["new_probe_length_mm"] or sys.argv[2])' "$work/$name.json" "$length")
    mapfile -t tuned <"$work/$name.tuned"
    # The can's options without the probe's.
    can=()
    skip=0
    for word in "${told[@]}"; do
        if [ $skip -eq 1 ]; then skip=0; continue; fi
        case $word in --probe-length|--probe-distance) skip=1 ;; *) can+=("$word") ;; esac
    done
    "$cli" --simulate "${can[@]}" --quality normal --probe-length "$advised" \
        --probe-distance "$distance" --format json >"$work/$name.advised.json" 2>/dev/null &
    "$cli" --simulate "${can[@]}" --quality normal --probe-length "${tuned[0]}" \
        --probe-distance "${tuned[1]}" --format json >"$work/$name.tuned.json" 2>/dev/null &
done
wait

printf '%-20s %-16s %-16s %-58s %8s %8s %6s %5s %5s  %s\n' case built "tuned" advice advised tuned diff runs s bar
missed=0
for name in "${names[@]}"; do
    python3 - "$work" "$name" <<'EOF' || missed=1
import json, sys
work, name = sys.argv[1], sys.argv[2]
def s11(path):
    run = json.load(open(path))
    # The worst over the band where there is one, else at the frequency.
    return max(point["s11_db"] for point in run["s11_at"])
def bar(trim, built, tuned, worse):
    if abs(built[1] - tuned[1]) > 0.05:
        return "met" if trim["fit"]["blames"] == "distance" else "missed: the length blamed"
    if abs(built[0] - tuned[0]) < 0.05:
        return "met" if trim["new_probe_length_mm"] is None else "missed: a change of a tuned feed"
    return "met" if worse <= 1.0 else "missed: more than 1 dB short of the tuned feed"
trim = json.load(open(f"{work}/{name}.json"))["trim"]
length, distance = map(float, open(f"{work}/{name}.built").read().split())
tuned = [float(x) for x in open(f"{work}/{name}.tuned").read().split()]
advice = trim["advice"]
advice = advice if len(advice) <= 58 else advice[:55] + "..."
advised, best = s11(f"{work}/{name}.advised.json"), s11(f"{work}/{name}.tuned.json")
seconds = float(open(f"{work}/{name}.milliseconds").read()) / 1000
verdict = bar(trim, (length, distance), tuned, advised - best)
print(f"{name:20s} {length:5.1f} at {distance:5.1f}  {tuned[0]:5.1f} at {tuned[1]:5.1f}  {advice:58s}"
      f" {advised:8.2f} {best:8.2f} {advised - best:+6.2f} {trim['simulations']:5d} {seconds:5.0f}"
      f"  {verdict}")
sys.exit(0 if verdict == "met" else 1)
EOF
done
exit $missed
