# The icon and the version resource that every Windows program of the project carries.

# The icon, in the sizes Explorer and the task bar pick from, made of the same pictures as the
# Linux desktop's.
find_program(ORLENZA_CONVERT convert REQUIRED)
set(ORLENZA_WINDOWS_ICON ${CMAKE_BINARY_DIR}/orlenza.ico)
set(orlenza_icon_sizes 16 32 48 64 128 256)
list(TRANSFORM orlenza_icon_sizes REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/resources/pictures/icon-\\1.png"
    OUTPUT_VARIABLE orlenza_icon_pictures)
add_custom_command(OUTPUT ${ORLENZA_WINDOWS_ICON}
    COMMAND ${ORLENZA_CONVERT} ${orlenza_icon_pictures} ${ORLENZA_WINDOWS_ICON}
    DEPENDS ${orlenza_icon_pictures}
    VERBATIM)
add_custom_target(orlenza_windows_icon DEPENDS ${ORLENZA_WINDOWS_ICON})

# orlenza_windows_resource(target "What Explorer says the program is")
function(orlenza_windows_resource target description)
    set(ORLENZA_FILE_NAME ${target})
    set(ORLENZA_FILE_DESCRIPTION "${description}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/windows/version.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ORLENZA_WINDOWS_ICON})
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} orlenza_windows_icon)
endfunction()
