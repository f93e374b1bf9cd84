# orlenza-cli's command line and JSON: CLI11 and nlohmann-json, header-only, from Debian.
if(NOT CMAKE_CROSSCOMPILING)
    find_package(CLI11 REQUIRED)
    find_package(nlohmann_json 3 REQUIRED)
    return()
endif()

# Cross-built, the toolchain looks on the target's side only, which has neither. Their headers
# come from the build machine's packages, copied into a folder of their own: naming /usr/include
# would put glibc's headers before mingw-w64's.
set(orlenza_staged_include ${CMAKE_BINARY_DIR}/staged/include)
foreach(library CLI11 nlohmann_json)
    if(library STREQUAL CLI11)
        set(folder CLI)
        set(header CLI/CLI.hpp)
    else()
        set(folder nlohmann)
        set(header nlohmann/json.hpp)
    endif()
    find_path(ORLENZA_HOST_${library}_INCLUDE ${header}
        PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(COPY ${ORLENZA_HOST_${library}_INCLUDE}/${folder} DESTINATION ${orlenza_staged_include})
    # Imported, so that their headers are system headers, outside the warnings.
    add_library(${library}::${library} INTERFACE IMPORTED)
    set_target_properties(${library}::${library} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${orlenza_staged_include})
endforeach()
