#!/usr/bin/env bash
# Formatting and static checks over the project's own C++ sources.
# usage: check-style.sh build-dir   (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# The fuzz target needs clang's fuzzer flags; it is checked by its own build. The command line's
# Windows files need Windows' headers: orlenza-cli.exe's cross build (tests/windows) has their
# commands, with mingw-w64's C++ library, which clang does not find by itself.
mapfile -t units < <(git ls-files '*.cpp' | grep -v -e '^tools/fuzz/' -e '^cli/.*_windows\.cpp$')
mapfile -t windows_units < <(git ls-files 'cli/*_windows.cpp')
windows_build=$build/windows-cli
windows_args=(-p "$windows_build" --extra-arg=-Wno-unknown-warning-option)
if [ -f "$windows_build/compile_commands.json" ]; then
    while read -r folder; do
        windows_args+=("--extra-arg=-stdlib++-isystem$folder")
    done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v /dev/null 2>&1 | sed -n 's|^ \(/.*/c++.*\)|\1|p')
else
    echo "not checked by clang-tidy, as there is no cross build for Windows: ${windows_units[*]}"
    windows_units=()
fi
# Only the findings are shown; clang-tidy's counts of suppressed warnings are not. GCC's
# link-time optimisation flags mean nothing to clang's front end.
tidy() {
    xargs -P "$(nproc)" -n 4 clang-tidy --quiet --extra-arg=-Wno-ignored-optimization-argument "$@" 2>&1 |
        grep -v '^[0-9]* warnings\( and [0-9]* errors\)\? generated\.$'
    return "${PIPESTATUS[0]}"
}
set +e
printf '%s\n' "${units[@]}" | tidy -p "$build"
status=$?
if [ ${#windows_units[@]} -gt 0 ]; then
    printf '%s\n' "${windows_units[@]}" | tidy "${windows_args[@]}" || status=1
fi
exit "$status"
