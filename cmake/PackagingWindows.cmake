# The Windows package (cpack -G ZIP): orlenza-<version>-windows-x86_64.zip, one folder with the
# programs, a README for the Windows user and the licences.
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in README.txt @ONLY
    NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/copyright LICENCE.txt @ONLY
    NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENCE.txt
    DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orlenza)
set(CPACK_PACKAGE_VENDOR Dravelli)
set(CPACK_PACKAGE_FILE_NAME orlenza-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
