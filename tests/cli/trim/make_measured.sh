#!/usr/bin/env bash
# Makes the trim's "measurements": each built feed simulated at the normal quality, as
# Touchstone. The trim's tests then trim them at draft, as the model of a real can differs from
# the can. Not run by the tests: run it again only where the model changes, and commit what it
# writes. usage: make_measured.sh path/to/orlenza-cli [NAME...]
set -euo pipefail
cli=$1
cd "$(dirname "$0")"
# name, then orlenza-cli's options for the feed as built
cases=(
    "95-2440-29.7   -f 2440 -d 95 --probe-length 29.7"
    "95-2440-28.2   -f 2440 -d 95 --probe-length 28.2"
    "95-2440-28.2-d50.2 -f 2440 -d 95 --probe-length 28.2 --probe-distance 50.2"
    "100-2412-30.7  -f 2412 -d 100 --probe-length 30.7"
    "100-2412-31.7  -f 2412 -d 100 --probe-length 31.7"
    "100-2412-28.2  -f 2412 -d 100 --probe-length 28.2"
    "100-2450-30.3-d45.8 -f 2450 -d 100 --probe-length 30.3 --probe-distance 45.8"
    "100-2450-28.8-d45.8 -f 2450 -d 100 --probe-length 28.8 --probe-distance 45.8"
    "100-2450-28.8-d48.8 -f 2450 -d 100 --probe-length 28.8 --probe-distance 48.8"
    "90-2450-30.3   -f 2450 -d 90 --probe-length 30.3"
    "90-2450-28.8   -f 2450 -d 90 --probe-length 28.8"
    "90-2450-27.8   -f 2450 -d 90 --probe-length 27.8"
    "90-2450-28.8-d53.8 -f 2450 -d 90 --probe-length 28.8 --probe-distance 53.8"
    "92-2412-31.7-d52.4 -f 2412 -d 92 --probe-length 31.7 --probe-distance 52.4"
    "92-2412-29.2-d49.4 -f 2412 -d 92 --probe-length 29.2 --probe-distance 49.4"
    "90-wifi-29.7-d50.2 --band wifi-2.4 -d 90 --probe-length 29.7 --probe-distance 50.2"
)
for entry in "${cases[@]}"; do
    read -r name options <<<"$entry"
    [ $# -gt 1 ] && [[ " ${*:2} " != *" $name "* ]] && continue
    # shellcheck disable=SC2086 # the options are words
    "$cli" --simulate $options --quality normal --format s1p >"$name.s1p" &
done
wait
