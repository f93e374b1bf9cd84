#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch folder, unpacks it there and
# checks it as a user's system would see it: the control fields and dependencies, the desktop
# entries, the AppStream metadata, the icons, the manual pages, orlenza-cli and its completion,
# and the unpacked program starting on an X server with its windows. Needs no root and installs nothing.
# usage: package_test.sh build-dir path/to/cpack version
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/testing.sh"

# Inside the X session: start the unpacked program, open the photo window and, where it is
# packaged, the feed window from the context menu, close the program.
# usage: package_test.sh --on-x program wm-class plugin-log [feed-wm-class]
if [ "${1:-}" = --on-x ]; then
    program=$2
    wm_class=$3
    feed_class=${5:-}
    start_window_manager
    at_exit_end ${X11_WM_PID:-}
    QT_DEBUG_PLUGINS=1 "$program" 2>"$4" &
    app=$!
    at_exit_end "$app"
    wid=$(wait_for_window '^Orlenza by') || true
    check "the unpacked program shows its main window" [ -n "$wid" ]
    [ -n "$wid" ] || finish
    check "the window's class is the desktop entry's StartupWMClass" \
        grep -q "\"$wm_class\"" <<<"$(xprop -id "$wid" WM_CLASS)"
    if [ -n "$feed_class" ]; then
        # The drawing's black panel, then the menu's one item once the menu shows: on a loaded
        # machine it may take longer than any fixed wait.
        shown() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
        before=$(shown)
        xdotool mousemove --window "$wid" 300 20 click 3
        menu_open() { [ "$(shown)" -gt "$before" ]; }
        wait_until 10 menu_open || true
        xdotool key Down Return
        # Searched again and again, not with --sync: a window that closes while xdotool walks the
        # tree (the menu's) makes it fail with BadWindow.
        feed_shown() {
            feed=$(xdotool search --onlyvisible --classname "^$feed_class\$" 2>/dev/null |
                head -n 1)
            [ -n "$feed" ]
        }
        feed=
        wait_until 20 feed_shown || true
        check "the context menu opens the packaged feed window" [ -n "$feed" ]
        if [ -n "$feed" ]; then
            feed_pid=$(xdotool getwindowpid "$feed")
            at_exit_end "$feed_pid"
            check "the feed window is the program beside the main one, with the boxes' values" \
                [ "$(tr '\0' ' ' <"/proc/$feed_pid/cmdline")" = \
                "$(realpath "$(dirname "$program")")/orlenza-feed -f 2450 -d 100 --language it " ]
            check "the feed window's class is its desktop entry's StartupWMClass" \
                grep -q "\"$feed_class\"" <<<"$(xprop -id "$feed" WM_CLASS)"
            close_window "$feed"
            check "closing the feed window ends it" process_ended "$feed_pid"
        fi
    fi
    # The photograph is decoded when its window opens.
    click_control "$wid" Command2
    check "the photo window opens" test -n "$(wait_for_window '^Can antenna' 10 || true)"
    close_window "$wid"
    check "closing the main window ends the program" process_ended "$app"
    finish
    exit 0
fi

build=$1
cpack=$2
version=$3
make_work_folder "${TMPDIR:-/tmp}/orlenza-package.XXXXXX"

if ! "$cpack" -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
deb=$work/cpack/orlenza_${version}_$(dpkg --print-architecture).deb
check "the package is named orlenza_<version>_<architecture>.deb" [ -f "$deb" ]
[ -f "$deb" ] || finish

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
check "package name" [ "$(field Package)" = orlenza ]
check "version from the project" [ "$(field Version)" = "$version" ]
for name in Maintainer Section Homepage Description; do
    check "$name field" [ -n "$(field "$name")" ]
done
depends=$(field Depends)
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    check "depends on $package" depends_on "$package"
done
check "recommends qt6-wayland, for Wayland desktops" \
    bash -c "dpkg-deb --field '$deb' Recommends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx qt6-wayland"
check "recommends openems, for orlenza-cli's simulation" \
    bash -c "dpkg-deb --field '$deb' Recommends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx openems"

# The files, unpacked as dpkg would install them.
root=$work/root
dpkg-deb -x "$deb" "$root"
check "everything under /usr" [ "$(ls "$root")" = usr ]
check "the program in /usr/bin" [ -x "$root/usr/bin/orlenza" ]
check "the licence file" [ -s "$root/usr/share/doc/orlenza/copyright" ]
check "no packaged program or library has an empty or relative run-time path" \
    sound_runpaths "$root"

mapfile -t metainfos < <(find "$root/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
check "one AppStream file" [ "${#metainfos[@]}" -eq 1 ]
[ "${#metainfos[@]}" -eq 1 ] || finish
metainfo=${metainfos[0]}
check "AppStream metadata valid" appstreamcli validate --no-net "$metainfo"
check "AppStream file named after its id" \
    grep -q "<id>$(basename "$metainfo" .metainfo.xml)</id>" "$metainfo"
check "AppStream screenshot address is https" \
    grep -Eq '<image[^>]*>https://[^<]+</image>' "$metainfo"
desktop_id=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
desktop=$root/usr/share/applications/$desktop_id
check "the AppStream launchable is the packaged desktop entry" [ -f "$desktop" ]
[ -f "$desktop" ] || finish
check "desktop entry valid" desktop-file-validate "$desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the desktop entry starts the packaged program" [ -x "$root/usr/bin/$(entry Exec)" ]

icon=$(entry Icon)
is_png_of_size() { file -b "$1" | grep -q "^PNG image data, $2 x $2,"; }
for size in 16 32 48 64 128 256; do
    check "icon $size x $size in the hicolor theme" \
        is_png_of_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" "$size"
done

# The feed window, wherever the build has it: its own menu entry with the main program's icon,
# and its manual page. Where it is packaged, the run on the X server below opens it from the
# main window's context menu.
pages=(orlenza orlenza-cli)
feed_class=
if [ -e "$build/app/orlenza-feed" ]; then
    feed=$root/usr/bin/orlenza-feed
    check "orlenza-feed in /usr/bin" [ -x "$feed" ]
    feed_desktop=$root/usr/share/applications/orlenza-feed.desktop
    check "the feed window's desktop entry valid" desktop-file-validate "$feed_desktop"
    feed_entry() { sed -n "s/^$1=//p" "$feed_desktop"; }
    check "the feed window's entry starts the packaged orlenza-feed" \
        [ -x "$root/usr/bin/$(feed_entry Exec)" -a "$(feed_entry Exec)" = orlenza-feed ]
    check "the feed window's entry is in Science" grep -q ';Science;' <<<";$(feed_entry Categories)"
    check "the feed window's entry has the main program's icon" [ "$(feed_entry Icon)" = "$icon" ]
    for key in Name Comment; do
        check "the feed window's $key in English and Italian" \
            [ -n "$(feed_entry "$key")" -a -n "$(feed_entry "$key\[it\]")" ]
    done
    check "orlenza-feed --version, without a display" \
        bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$feed' --version | grep -qF '$version'"
    check "orlenza-feed refuses a frequency that is no number as a usage error, without a window" \
        bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$feed' -f abc 2>/dev/null; [ \$? -eq 64 ]"
    feed_class=$(feed_entry StartupWMClass)
    pages+=(orlenza-feed)
else
    echo "skip: the build has no orlenza-feed"
fi

for page in "${pages[@]}"; do
    man=$root/usr/share/man/man1/$page.1.gz
    check "$page manual page in section 1" bash -c "zcat '$man' | grep -q '^\.TH ${page^^} 1 '"
    check "$page manual page formats without warnings" \
        bash -c "[ -z \"\$(zcat '$man' | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)\" ]"
done

# The command-line companion: it runs from the package, without a display, and its bash
# completion completes its options.
cli=$root/usr/bin/orlenza-cli
check "orlenza-cli in /usr/bin" [ -x "$cli" ]
check "the unpacked orlenza-cli computes the window's start-up values" \
    bash -c "env -u DISPLAY '$cli' -f 2450 -d 100 --format csv | grep -q '^2450,100,false,30.6,131.9,44.0,'"
check "orlenza-cli links no Qt library" bash -c "! ldd '$cli' | grep -q libQt6"
completion=$root/usr/share/bash-completion/completions/orlenza-cli
check "bash completion for orlenza-cli" bash -n "$completion"
check "the completion offers the packaged program's options" bash -c ". '$completion'
    COMP_WORDS=('$cli' --ban); COMP_CWORD=1; _orlenza_cli; [ \"\${COMPREPLY[*]}\" = '--band --bands' ]"

# The unpacked program on its own X server; the display number is picked from the process id
# so that tests running side by side rarely contend for one.
check "the unpacked program runs" \
    xvfb-run -a -n $((200 + $$ % 500)) -s "-screen 0 1024x768x24" \
    "$0" --on-x "$root/usr/bin/orlenza" "$(entry StartupWMClass)" "$work/plugins.log" "$feed_class"

# Every Qt plugin it loaded, with both windows open, comes from a package it depends on.
mapfile -t plugins < <(sed -n 's|.*"\(/[^"]*/plugins/[^"]*\.so\)" loaded library.*|\1|p' \
    "$work/plugins.log" | sort -u)
check "the X11 platform plugin was loaded" \
    bash -c "printf '%s\n' ${plugins[*]@Q} | grep -q '/platforms/libqxcb.so$'"
for plugin in "${plugins[@]}"; do
    owner=$(dpkg-query -S "$(realpath "$plugin")" 2>/dev/null | sed -n '1s/[:,].*//p')
    check "depends on ${owner:-the package} holding $(basename "$plugin")" \
        depends_on "${owner:-?}"
done

finish
