set(DRAVIK_SANITIZERS "" CACHE STRING "Sanitizers to build with, as given to -fsanitize=")
option(DRAVIK_BENCHMARKS "Build the benchmarks" OFF)
option(DRAVIK_FUZZER "Build the fuzz targets for libFuzzer, with clang" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let every checkout on a machine share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
                                    CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
endif()

# A contracted multiply-add would make results depend on the target.
add_compile_options(-ffp-contract=off)
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Werror
                    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises the last two inside std::string and std::optional, on correct code.
    add_compile_options(-Wshadow=local -Wno-restrict -Wno-maybe-uninitialized)
else()
    # Clang counts the steps of a constant initialiser, and the business-day tables take more than its default.
    add_compile_options(-fconstexpr-steps=1000000000)
endif()

if(DRAVIK_SANITIZERS)
    add_compile_options(-O1 -g1 -fsanitize=${DRAVIK_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${DRAVIK_SANITIZERS})
else()
    add_compile_options(-O2)
endif()
if(DRAVIK_FUZZER)
    # Coverage for libFuzzer everywhere; only the fuzz targets link its main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
    # MinGW's GCC lets a caller keep values in registers that the callee, as compiled beside it, leaves alone, even
    # where the callee is an inline function that the linker may take from another object. The tests, built without
    # optimisation, give it such copies of the library's templates, which then clobber what the library kept.
    add_compile_options(-fno-ipa-ra)
    add_compile_options(-Wa,-mbig-obj)
    add_compile_definitions(UNICODE NOMINMAX)
    add_link_options(-static)
else()
    add_link_options(-fuse-ld=gold)
endif()
