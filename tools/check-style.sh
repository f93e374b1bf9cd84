#!/usr/bin/env bash
# Formatting and static checks over the project's own C++ sources.
# usage: check-style.sh build-dir   (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# The fuzz target needs clang's fuzzer flags; it is checked by its own build.
mapfile -t units < <(git ls-files '*.cpp' | grep -v '^tools/fuzz/')
# Only the findings are shown; clang-tidy's counts of suppressed warnings are not. GCC's
# link-time optimisation flags mean nothing to clang's front end.
set +e +o pipefail
printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
        --extra-arg=-Wno-ignored-optimization-argument 2>&1 |
    grep -v '^[0-9]* warnings\( and [0-9]* errors\)\? generated\.$'
status=${PIPESTATUS[1]}
exit "$status"
