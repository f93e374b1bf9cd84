#!/usr/bin/env bash
# Builds Orlenza for 64-bit Windows on Debian and packs it as a zip: Debian's mingw-w64 compiles
# it against a static Qt cross-built from Debian's own qt6-base source, which is kept in a cache
# outside the repository, so that only the first run builds Qt. Then the window is tested under
# Wine on a virtual X server. What it needs from Debian, tools/install-deps.sh installs.
# usage: tools/windows/build.sh [--jobs N] [--no-test] [--qt-only] [--linux PROGRAM]
#                               [-- CMake settings...]
#   --qt-only              build (or find cached) Qt, and stop there
#   --linux PROGRAM        the Linux orlenza for the test to compare with, built with the same
#                          settings (otherwise built here)
#   CMake settings         for Orlenza's build, e.g. -DORLENZA_HOME_PAGE=https://www.example.org/
#   ORLENZA_WINDOWS_CACHE  where Qt's source and build go (default ~/.cache/orlenza)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tools/windows

jobs=$(($(nproc) < 8 ? $(nproc) : 8))
run_test=1
qt_only=0
settings=()
linux=
while [ $# -gt 0 ]; do
    case $1 in
    --jobs) jobs=$2; shift 2 ;;
    --no-test) run_test=0; shift ;;
    --qt-only) qt_only=1; shift ;;
    --linux) linux=$2; shift 2 ;;
    --) shift; settings=("$@"); break ;;
    *) echo "usage: $0 [--jobs N] [--no-test] [--qt-only] [--linux PROGRAM] [-- CMake settings...]" >&2; exit 64 ;;
    esac
done

cache=${ORLENZA_WINDOWS_CACHE:-$HOME/.cache/orlenza}
build=$root/build/windows
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Source packages come from the archive the machine already uses: a deb-src entry beside each of
# its deb entries.
add_source_entries() {
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && grep -q '^Types: deb$' "$list" || continue
        sed 's/^Types: deb$/Types: deb-src/' "$list" |
            "${sudo[@]}" tee "${list%.sources}-src.sources" >/dev/null
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/orlenza-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
}

# The Windows Qt is of the very version of the host's, whose tools (moc, rcc, uic) it uses.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
qt_version=${host_qt%%+*}
qt_version=${qt_version#*:}
prefix=$cache/qt-$qt_version-mingw64

# Only what the windows use: Core, Gui, Widgets, the Windows platform plugin and the JPEG
# decoder of the photograph; none of the modules, widgets and formats they do without.
qt_options=(
    -release -static -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-zstd -no-glib
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-testlib
    -no-feature-concurrent -no-feature-xml -no-feature-vulkan
    # Debian's source has no wintab, which tablet events need on Windows.
    -no-feature-tabletevent
    -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-gif -no-feature-ico
    -no-feature-systemtrayicon -no-feature-sessionmanager -no-feature-undocommand
    -no-feature-style-windowsvista -no-feature-style-stylesheet
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dial -no-feature-lcdnumber
    -no-feature-mdiarea -no-feature-dockwidget -no-feature-toolbox -no-feature-splashscreen
    -no-feature-textbrowser -no-feature-colordialog -no-feature-fontdialog -no-feature-filedialog
    -no-feature-inputdialog -no-feature-errormessage -no-feature-wizard -no-feature-progressdialog
    -no-feature-fontcombobox -no-feature-commandlinkbutton -no-feature-keysequenceedit
    -no-feature-columnview -no-feature-datawidgetmapper -no-feature-graphicsview
    -no-feature-syntaxhighlighter -no-feature-treewidget -no-feature-tablewidget
    -no-feature-fscompleter
    # direct2d stays on: Qt 6.4 compiles its DirectWrite font database only with it.
)

# What the cached Qt was built from; a change rebuilds it.
qt_recipe() {
    echo "qt6-base $host_qt"
    printf '%s\n' "${qt_options[@]}"
    cat "$here/mingw64.cmake"
}

build_qt() {
    if [ -f "$prefix/orlenza-recipe.txt" ] && [ "$(qt_recipe)" = "$(cat "$prefix/orlenza-recipe.txt")" ]; then
        echo "Qt $qt_version for Windows: cached in $prefix"
        return 0
    fi
    add_source_entries
    local sources=$cache/src
    local upstream=${host_qt#*:}
    local source_dir=$sources/qt6-base-${upstream%-*}
    if [ ! -d "$source_dir" ]; then
        mkdir -p "$sources"
        (cd "$sources" && apt-get source -qq "qt6-base=$host_qt")
    fi
    local qt_build=$cache/qt-$qt_version-mingw64-build
    rm -rf "$qt_build" "$prefix"
    mkdir -p "$qt_build"
    local start=$SECONDS
    (
        cd "$qt_build"
        "$source_dir/configure" -prefix "$prefix" -qt-host-path /usr "${qt_options[@]}" \
            -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
            { tail -n 40 configure.log >&2; exit 1; }
        ninja -j "$jobs" >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
        ninja install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
    )
    qt_recipe >"$prefix/orlenza-recipe.txt"
    # The build folder is some gigabytes; the installed prefix is all that is used.
    rm -rf "$qt_build"
    echo "Qt $qt_version for Windows: built in $((SECONDS - start)) s with $jobs jobs, $(du -sh "$prefix" | cut -f1) in $prefix"
}

build_orlenza() {
    # The cached Qt's toolchain names the compiler's toolchain file of the tree that built it,
    # which may be gone since; the recipe holds that file's text, so this tree's is the same.
    "$prefix/bin/qt-cmake" -S "$root" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/mingw64.cmake" \
        -DBUILD_TESTING=OFF -DORLENZA_WERROR=ON -DCMAKE_INSTALL_BINDIR=. "${settings[@]}" >/dev/null
    cmake --build "$build" -j "$jobs"
    (cd "$build" && cpack -G ZIP >/dev/null)
    zip=$build/orlenza-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-windows-x86_64.zip
    echo "wrote $zip ($(du -h "$zip" | cut -f1))"
}

# The Linux window, for the test to compare with.
build_linux() {
    cmake -S "$root" -B "$build-linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        "${settings[@]}" >/dev/null
    cmake --build "$build-linux" -j "$jobs" --target orlenza
    linux=$build-linux/app/orlenza
}

"$root/tools/install-deps.sh"
build_qt
[ "$qt_only" -eq 0 ] || exit 0
build_orlenza
if [ "$run_test" -eq 1 ]; then
    [ -n "$linux" ] || build_linux
    xvfb-run -a -s "-screen 0 2048x1280x24" \
        "$root/tests/windows/window_test.sh" "$zip" "$linux" \
        "$(sed -n 's/^ORLENZA_HOME_PAGE:STRING=//p' "$build/CMakeCache.txt")"
fi
