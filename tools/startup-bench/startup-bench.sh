#!/usr/bin/env bash
# Start-up figures of Orlenza and of its feed window against an empty Qt window built the same way: the time from launch
# to the first painted window, and the peak resident memory at that point. Both programs carry
# the first-paint probe and run alternately on one virtual X server, so a drift of the machine
# hits both alike. It prints figures; it checks nothing.
# usage: startup-bench.sh [build-dir] [runs]   (defaults: build/ci, 20 runs of each program)
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME and the printed figures with a decimal point

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../testing.sh"
build=$(cd "${1:-$here/../../build/ci}" && pwd)
runs=${2:-20}
bin=$build/tools/startup-bench
for program in startup_orlenza startup_empty; do
    if [ ! -x "$bin/$program" ]; then
        echo "$bin/$program is missing: build the tree first" >&2
        exit 1
    fi
done

# One X server for every run.
if [ -z "${STARTUP_BENCH_ON_XVFB:-}" ]; then
    exec env STARTUP_BENCH_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$runs"
fi

make_work_folder
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One launch: prints "<microseconds from launch to first paint> <peak resident kB>".
launch() {
    local start out
    start=${EPOCHREALTIME/./}
    out=$(/usr/bin/time -f %M -o "$work/rss" "$bin/$1")
    local painted=${out#first-paint }
    if [[ ! $painted =~ ^[0-9]+$ ]]; then
        echo "$1 ended without painting a window" >&2
        exit 1
    fi
    echo "$((painted / 1000 - start)) $(tail -n 1 "$work/rss")"
}

# Page cache and font caches warm for both.
launch startup_orlenza >/dev/null
launch startup_empty >/dev/null
feed=
if [ -x "$bin/startup_feed" ]; then
    feed=1
    launch startup_feed >/dev/null
fi

: >"$work/orlenza"
: >"$work/empty"
: >"$work/feed"
for _ in $(seq "$runs"); do
    launch startup_orlenza >>"$work/orlenza"
    launch startup_empty >>"$work/empty"
    if [ -n "$feed" ]; then
        launch startup_feed >>"$work/feed"
    fi
done

# Median of column $2 of file $1.
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

orlenza_us=$(median "$work/orlenza" 1)
empty_us=$(median "$work/empty" 1)
orlenza_kb=$(median "$work/orlenza" 2)
empty_kb=$(median "$work/empty" 2)

awk -v runs="$runs" -v ot="$orlenza_us" -v et="$empty_us" -v om="$orlenza_kb" -v em="$empty_kb" 'BEGIN {
    printf "start-up, median of %d runs of each: launch to first painted window, peak resident memory\n", runs
    printf "  empty Qt window  %6.1f ms  %6.1f MB\n", et / 1000, em / 1024
    printf "  orlenza          %6.1f ms  %6.1f MB\n", ot / 1000, om / 1024
    printf "  ratio orlenza/empty: time %.2f (goal 1.3 at most), memory %.2f (goal 1.5 at most)\n", ot / et, om / em
}'
if [ -n "$feed" ]; then
    awk -v et="$empty_us" -v em="$empty_kb" -v ft="$(median "$work/feed" 1)" -v fm="$(median "$work/feed" 2)" 'BEGIN {
        printf "  orlenza-feed     %6.1f ms  %6.1f MB\n", ft / 1000, fm / 1024
        printf "  ratio orlenza-feed/empty: time %.2f (goal 1.3 at most), memory %.2f\n", ft / et, fm / em
    }'
fi
