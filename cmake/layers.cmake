# layers.txt lists the folders of src/ from the ground up. Each is one library that sees only those before it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt DRAVIK_LAYERS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/layers.txt)

# The sources under a folder, without those of the other operating system.
function(dravik_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "(^|/)posix/")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)windows/")
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# A static library, or only a name for its dependencies when it has no sources.
function(dravik_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS")
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
        target_precompile_headers(${name} REUSE_FROM precompiled-sources)
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()
