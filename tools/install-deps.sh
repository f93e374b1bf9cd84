#!/usr/bin/env bash
# Installs, from Debian's archive, whatever of the build, run and test dependencies is missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-svg-dev # the feed window's plots, PLplot's SVG shown through Qt SVG (LGPL)
    libcli11-dev nlohmann-json3-dev # orlenza-cli's command line and JSON
    libplplot-dev # orlenza-cli's plot of a simulation; its SVG device comes with libplplot17
    libxcb1-dev  # the X11 window-manager extras of both windows
    libfontconfig-dev  # fallback faces for characters the bundled ones lack
    # fonts embedded into the program at build time
    fonts-crosextra-carlito fonts-liberation2
    # more of Qt's platform plugins (the X11 one comes with libqt6gui6)
    qt6-qpa-plugins
    # tests, benchmarks and checks
    libgtest-dev libbenchmark-dev clang-format clang-tidy
    xvfb xauth openbox xdotool x11-utils imagemagick
    desktop-file-utils appstream dpkg-dev file
    time groff-base # peak memory of the start-up benchmark; the manual page check
    at-spi2-core dbus-daemon dbus-bin python3-pyatspi # the screen-reader test
    locales python3 # orlenza-cli's tests: a locale built in a scratch folder, the JSON read back
    libxml2-dev # the plot's test reads the SVG back
    strace # the command-line test: no file named there is read
    python3-scikit-rf # the Touchstone tests' real client: it reads our files, we read its files
    weston qt6-wayland # the Wayland test: weston with Qt's Wayland plugin
    fonts-dejavu-core # a desktop face with the Arabic decimal separator, for the fallback test
    # the feed's full-wave model: openEMS and nf2ff run as programs, their HDF5 output is read
    openems libhdf5-dev
    libharminv-dev # the ring-down of the port's signals, continued past a run's last step
    # the Windows build (tools/windows/build.sh): Debian's mingw-w64 for 64-bit Windows, with
    # posix threads, and dpkg-source for Qt's source package; its test runs the program under
    # Wine, reads the results by OCR and the icon and version out of the program
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev
    wine wine64 fonts-wine tesseract-ocr icoutils unzip
)

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
