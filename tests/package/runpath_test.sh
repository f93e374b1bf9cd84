#!/usr/bin/env bash
# No program or library of the build tree, nor any that installing it puts in place, looks for
# libraries in a folder relative to where it runs: each entry of its RUNPATH or RPATH is a full
# path, or its own folder's. A library planted where a user runs the program is never loaded.
# usage: runpath_test.sh build-dir path/to/cmake
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"
build=$1
cmake=$2
make_work_folder "${TMPDIR:-/tmp}/orlenza-runpath.XXXXXX"

check "the build tree holds the simulation's program" [ -x "$build/cli/orlenza-simulate" ]
check "no built program or library has an empty or relative run-time path" sound_runpaths "$build"
"$cmake" --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
check "installed: the simulation's program among the files" \
    [ -x "$work/usr/libexec/orlenza/orlenza-simulate" ]
check "no installed program or library has an empty or relative run-time path" \
    sound_runpaths "$work/usr"
finish
