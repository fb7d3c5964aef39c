# Reading the standard library's headers is half the cost of compiling a typical file, so they are read once: for the
# libraries as precompiled-sources, and with GoogleTest for the test programs as precompiled-tests.
set(standard_headers algorithm array cmath cstdint functional map memory optional set span stdexcept string
                     string_view tuple unordered_map utility variant vector fmt/core.h)

function(dravik_precompiled_headers name)
    list(TRANSFORM ARGN REPLACE "(.+)" "<\\1>" OUTPUT_VARIABLE headers)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_precompile_headers(${name} PRIVATE ${headers})
    target_link_libraries(${name} PRIVATE header-libraries)
    # GCC never writes the same precompiled header twice, so ccache is given this to hash in its place.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum "${headers}")
endfunction()

dravik_precompiled_headers(precompiled-sources ${standard_headers})
dravik_precompiled_headers(precompiled-tests ${standard_headers} gtest/gtest.h)
target_link_libraries(precompiled-tests PRIVATE googletest)
target_compile_options(precompiled-tests PRIVATE -O0)
