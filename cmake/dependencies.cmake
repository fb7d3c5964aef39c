find_package(Threads REQUIRED)

# The header-only libraries, each through a link to its own folder: the system's include directory as a whole must
# not reach the cross compiler.
add_library(header-libraries INTERFACE)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include)
foreach(folder IN ITEMS tl fmt eigen3/Eigen nlohmann)
    cmake_path(GET folder FILENAME name)
    file(CREATE_LINK /usr/include/${folder} ${PROJECT_BINARY_DIR}/include/${name} SYMBOLIC)
endforeach()
target_include_directories(header-libraries SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/include)

# MinGW's own fma is wrongly rounded and its cos, exp, log and pow are slow, so these come from Windows' C runtime.
add_library(c-math INTERFACE)
if(WIN32)
    set(definition ${CMAKE_CURRENT_LIST_DIR}/ucrt_math.def)
    set(import_library ${PROJECT_BINARY_DIR}/libucrt_math.a)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
    execute_process(COMMAND ${CMAKE_DLLTOOL} --deterministic-libraries -d ${definition} -l new_import_library.a
                    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)
    file(COPY_FILE ${PROJECT_BINARY_DIR}/new_import_library.a ${import_library} ONLY_IF_DIFFERENT)
    target_link_libraries(c-math INTERFACE ${import_library})
endif()

add_library(operating-system INTERFACE)
if(WIN32)
    target_link_libraries(operating-system INTERFACE ole32 oleaut32 oleacc uuid)
    # COM's interfaces are released, never deleted.
    target_compile_options(operating-system INTERFACE -Wno-non-virtual-dtor)
else()
    target_link_libraries(operating-system INTERFACE ${CMAKE_DL_LIBS})
endif()

# Built from source, so that it exists for Windows and is instrumented with the rest under the sanitizers.
set(googletest /usr/src/googletest/googletest)
add_library(googletest STATIC ${googletest}/src/gtest-all.cc)
target_include_directories(googletest SYSTEM PUBLIC ${googletest}/include PRIVATE ${googletest})
target_compile_options(googletest PRIVATE -w -O0)
target_link_libraries(googletest PUBLIC Threads::Threads)
