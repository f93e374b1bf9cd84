# Installation as a desktop program (cmake --install) and the Debian package (cpack -G DEB).
if(NOT TARGET orlenza)
    return()
endif()

add_subdirectory(resources/desktop)

set(ORLENZA_PACKAGE_MAINTAINER "Dravelli <orlenza@dravelli.example>" CACHE STRING
    "Maintainer field of the Debian package")

# dpkg-shlibdeps derives the dependencies from the libraries the program links. It cannot see
# the plugins Qt loads at run time: the X11 platform plugin, without which no window shows, and
# the JPEG decoder of the photograph. Depend on the packages that hold them, unless the package
# of a linked Qt library holds them already (as Debian 12's libqt6gui6 does).
set(orlenza_run_time_plugins platforms/libqxcb.so imageformats/libqjpeg.so)
set(orlenza_linked_qt Qt6::Core Qt6::Gui Qt6::Widgets)

find_program(ORLENZA_DPKG_QUERY dpkg-query)
# The package that installed a file, or "" where dpkg does not know it.
function(orlenza_owning_package file out)
    set(${out} "" PARENT_SCOPE)
    if(NOT ORLENZA_DPKG_QUERY OR NOT EXISTS "${file}")
        return()
    endif()
    file(REAL_PATH "${file}" file)
    execute_process(COMMAND ${ORLENZA_DPKG_QUERY} -S "${file}"
        OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    # "libqt6gui6:amd64: /usr/lib/..."
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
endfunction()

set(linked_packages)
foreach(library IN LISTS orlenza_linked_qt)
    get_target_property(file ${library} LOCATION)
    orlenza_owning_package("${file}" package)
    list(APPEND linked_packages ${package})
endforeach()
set(plugin_packages)
foreach(plugin IN LISTS orlenza_run_time_plugins)
    orlenza_owning_package("${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin}" package)
    if(NOT package)
        message(WARNING "No Debian package holds Qt's ${plugin}; the package does not depend on it")
    elseif(NOT package IN_LIST linked_packages)
        list(APPEND plugin_packages ${package})
    endif()
endforeach()
list(REMOVE_DUPLICATES plugin_packages)
list(JOIN plugin_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenza)
set(CPACK_PACKAGE_VENDOR Dravelli)
set(CPACK_PACKAGE_CONTACT "${ORLENZA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Wrapped as Debian wants it; CPack indents the lines.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Orlenza computes a can antenna: a metal can of 90 to 110 mm inside diameter"
    "used as a circular waveguide feed, with a coaxial connector in its side wall"
    "and a copper wire probe soldered to the connector's pin."
    "For a frequency in MHz and the diameter of the can it shows, on a drawing of"
    "the can, the diameter used, the probe length, the minimum can length and the"
    "distance of the probe from the closed end. Texts in Italian and English."
    "orlenza-cli does the same calculation on the command line, and checks which"
    "modes the can carries, for a frequency, a Wi-Fi channel or a named band; it"
    "ranks standard cans for a band and writes tables, CSV or JSON. With openEMS it"
    "simulates the feed: its match, pattern, gain and the dish it suits, and tunes"
    "its probe.")
if(TARGET orlenza-feed)
    string(APPEND CPACK_PACKAGE_DESCRIPTION "\n" [[
orlenza-feed does all of it in a window, opened from the main window's
context menu or from the desktop's menu: it simulates and tunes the feed
with progress, plots S11, the Smith chart and the beam, puts the feed on a
dish, and reads a measurement of the built feed to say how much to trim.]])
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orlenza_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLENZA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORLENZA_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The home-page link asks the desktop to open the browser, through xdg-open outside a desktop
# environment. On a Wayland desktop the program runs natively with Qt's Wayland plugin; without
# it, only where X11 is there too. The simulation of orlenza-cli and of the feed window runs
# openEMS's programs; the rest of them works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, openems")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
