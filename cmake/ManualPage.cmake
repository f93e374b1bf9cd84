# Manual pages: configured from a .in file and installed compressed, with no time stamp, so that
# the file is the same on every build.
# usage: orlenza_manual_page(name.1.in)   (installs name.1.gz in section 1)
function(orlenza_manual_page source)
    get_filename_component(page ${source} NAME_WLE)
    configure_file(${source} ${page} @ONLY)
    file(ARCHIVE_CREATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
        PATHS ${CMAKE_CURRENT_BINARY_DIR}/${page}
        FORMAT raw COMPRESSION GZip MTIME 0)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
