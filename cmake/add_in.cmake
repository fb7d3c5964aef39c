# The top layer, twice: as the target dravik-addin (Dravik.xll, libdravik.so), and as a library of the given name that
# puts every export into a test program. An archive would not do for either, since nothing refers to an export.
function(dravik_add_in name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS")
    add_library(${name}-objects OBJECT ${ARG_SOURCES})
    target_compile_definitions(${name}-objects PRIVATE DRAVIK_ADDIN)
    target_precompile_headers(${name}-objects REUSE_FROM precompiled-sources)
    target_link_libraries(${name}-objects PUBLIC ${ARG_DEPENDS})

    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}-objects $<TARGET_OBJECTS:${name}-objects>)

    add_library(dravik-addin MODULE)
    target_link_libraries(dravik-addin PRIVATE ${name}-objects)
    if(WIN32)
        set_target_properties(dravik-addin PROPERTIES PREFIX "" OUTPUT_NAME Dravik SUFFIX .xll)
        # What is shipped carries no symbols, nor the debugging sections of the runtime linked into it.
        target_link_options(dravik-addin PRIVATE -s)
    else()
        # The standard library's templates are visible whatever the compiler is told.
        set(exports ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/exports.map)
        set_target_properties(dravik-addin PROPERTIES OUTPUT_NAME dravik LINK_DEPENDS ${exports})
        target_link_options(dravik-addin PRIVATE LINKER:--version-script=${exports} LINKER:--no-undefined)
    endif()
endfunction()
