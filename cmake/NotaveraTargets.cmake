# Shared compile settings for every target of the project.
add_library(nv_compile_options INTERFACE)
target_compile_options(nv_compile_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)
target_include_directories(nv_compile_options INTERFACE ${PROJECT_SOURCE_DIR})

# ThreadSanitizer cannot share a build with AddressSanitizer. A fuzzing build
# instruments every library for libFuzzer's coverage; only its targets link the
# fuzzer's main.
if(NV_FUZZ)
    set(NV_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    # clang alone asks for "override" where a template's function overrides for some bases only.
    target_compile_options(nv_compile_options INTERFACE -O1 -g -Wno-inconsistent-missing-override)
elseif(NV_SANITIZE STREQUAL "thread")
    set(NV_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NV_SANITIZE)
    set(NV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
if(NV_SANITIZER_FLAGS)
    # The checkers see objects only when each comes from the heap by itself.
    target_compile_definitions(nv_compile_options INTERFACE NV_SANITIZED=1)
    # Their reports need functions and lines only: the smaller debug information
    # makes these builds a seventh faster.
    target_compile_options(nv_compile_options INTERFACE ${NV_SANITIZER_FLAGS} -g1)
    target_link_options(nv_compile_options INTERFACE ${NV_SANITIZER_FLAGS})
endif()

# nv_add_library(<name> SOURCES ... [DEPS ...]): one static library per subsystem folder.
function(nv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC nv_compile_options ${ARG_DEPS})
endfunction()

# nv_use_loaded_library(<target> <prefix> <name>): <target> loads the library
# <name> at run time (platform/LoadedLibrary.h) instead of linking it: its
# headers (of the pkg-config module read into <prefix>_*) are used, and
# NV_<NAME>_SONAME names the file to open, the SONAME of the library found.
function(nv_use_loaded_library target prefix name)
    target_include_directories(${target} SYSTEM PUBLIC ${${prefix}_INCLUDE_DIRS})
    string(TOUPPER ${name} upper)
    find_library(NV_${upper}_LIBRARY NAMES ${name} HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${NV_${upper}_LIBRARY} OUTPUT_VARIABLE headers
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "SONAME +([^ \n]+)" soname_line "${headers}")
    if(NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "no SONAME in ${NV_${upper}_LIBRARY}")
    endif()
    target_compile_definitions(${target} PRIVATE NV_${upper}_SONAME="${CMAKE_MATCH_1}")
endfunction()
