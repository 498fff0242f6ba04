# Shared compile settings for every target of the project.
add_library(nv_compile_options INTERFACE)
target_compile_options(nv_compile_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)
target_include_directories(nv_compile_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang alone asks for "override" where a template's function overrides for some bases only.
    target_compile_options(nv_compile_options INTERFACE -Wno-inconsistent-missing-override)
    # LLVM's linker links the sanitized test programs several times faster than the system's.
    find_program(NV_LLD ld.lld)
    if(NV_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# An optimised program starts with less work for the dynamic loader: its
# relative relocations packed (a few kilobytes to walk instead of some hundreds),
# its hash tables optimised, and only the shared libraries it uses named. Each
# where the linker in use takes it without a warning.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_FLAGS "-Wl,--fatal-warnings")
if(NV_LLD)
    string(APPEND CMAKE_REQUIRED_FLAGS " -fuse-ld=lld")
endif()
foreach(flag -Wl,-O1 -Wl,--as-needed -Wl,-z,pack-relative-relocs)
    string(MAKE_C_IDENTIFIER "NV_LINKER_TAKES${flag}" taken)
    check_linker_flag(CXX ${flag} ${taken})
    if(${taken})
        target_link_options(nv_compile_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

# ThreadSanitizer cannot share a build with AddressSanitizer. A fuzzing build
# instruments every library for libFuzzer's coverage; only its targets link the
# fuzzer's main.
if(NV_FUZZ)
    set(NV_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(nv_compile_options INTERFACE -O1 -g)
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

# Batched compilation: most of a file's compile time goes to the headers it
# shares with its neighbours, so a target's sources are compiled a batch at a
# time, each batch one translation unit that includes its sources. File-local
# names must therefore be unique within a target.
option(NV_UNITY "Compile each target's sources in batches of NV_UNITY_BATCH files" ON)
set(NV_UNITY_BATCH 16 CACHE STRING "Sources per batched translation unit (0: all of a target's sources in one)")

# nv_unity(<target>): batches the target's sources once the whole tree is
# configured, so that sources and source properties added after the target was
# made are seen.
function(nv_unity target)
    if(NV_UNITY)
        # A deferred call reads its arguments when it runs: the name goes in as text.
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL nv_unity_batches [[${target}]])")
    endif()
endfunction()

# The batch files include their sources by their path in the source tree, not
# an absolute one, so that a compiler cache serves a clone in another folder.
# A source stays by itself when it is generated, lies outside the source tree
# or has definitions of its own; a target whose headers are scanned for moc
# keeps its sources as they are.
function(nv_unity_batches target)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    set(batched)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inside)
        get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
        if(path MATCHES "\\.cpp$" AND inside AND NOT generated AND NOT definitions)
            list(APPEND batched ${source})
        endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()
    list(REMOVE_ITEM sources ${batched})
    set(index 0)
    set(content "")
    set(inBatch 0)
    foreach(source IN LISTS batched)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        string(APPEND content "#include \"${path}\"\n")
        math(EXPR inBatch "${inBatch} + 1")
        if(NV_UNITY_BATCH GREATER 0 AND inBatch EQUAL NV_UNITY_BATCH)
            nv_unity_write_batch(${target} ${index} "${content}" sources)
            math(EXPR index "${index} + 1")
            set(content "")
            set(inBatch 0)
        endif()
    endforeach()
    if(inBatch GREATER 0)
        nv_unity_write_batch(${target} ${index} "${content}" sources)
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# Writes batch <index> of <target> (only when its text changed, so that a new
# configure compiles nothing again) and appends it to the caller's list <list>.
function(nv_unity_write_batch target index content list)
    set(file ${PROJECT_BINARY_DIR}/unity/${target}-${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// ${target}: sources compiled as one translation unit.\n${content}")
    set(${list} ${${list}} ${file} PARENT_SCOPE)
endfunction()

# One precompiled header per build for the standard and Qt headers that nearly
# every source includes: a build from nothing parses them once instead of once
# per target. clang only: it takes one header precompiled with Qt's definitions
# of its modules for targets that use fewer modules (no header in it reads
# them). Every target compiles with -pthread, as GoogleTest's tests do, so that
# one header serves them all. Called once Qt is found.
option(NV_SHARED_PCH "Precompile the standard and Qt headers once for every target (clang)" ON)
# Where CMake writes the header of the target nv_shared_pch.
set(NV_SHARED_PCH_DIR ${PROJECT_BINARY_DIR}/CMakeFiles/nv_shared_pch.dir)
function(nv_add_shared_pch)
    if(NOT NV_SHARED_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    target_compile_options(nv_compile_options INTERFACE -pthread)
    set(source ${PROJECT_BINARY_DIR}/shared-pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the shared precompiled header.\n")
    add_library(nv_shared_pch OBJECT ${source})
    target_link_libraries(nv_shared_pch PRIVATE nv_compile_options Qt6::Widgets)
    # A header that ccache gives back from an earlier build in the same folder
    # must not be rejected for its headers' newer times.
    target_compile_options(nv_shared_pch PRIVATE -Xclang -fno-pch-timestamp)
    target_precompile_headers(nv_shared_pch PRIVATE
        <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream>
        <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <stdexcept> <string>
        <string_view> <thread> <utility> <vector>
        <QtCore> <QtGui> <QtWidgets>)
    # ccache would hash the precompiled header, which holds this build folder's
    # path, and so miss in every new clone. With pch_external_checksum
    # (scripts/build-env.sh) it hashes <header>.sum instead: here the header's
    # preprocessed text, the same in every clone and new whenever a header in it
    # changes.
    set(dir ${NV_SHARED_PCH_DIR})
    add_custom_command(OUTPUT ${dir}/cmake_pch.hxx.pch.sum
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++${CMAKE_CXX_STANDARD}
            "$<TARGET_PROPERTY:nv_shared_pch,COMPILE_OPTIONS>"
            "-D$<JOIN:$<TARGET_PROPERTY:nv_shared_pch,COMPILE_DEFINITIONS>,;-D>"
            "-I$<JOIN:$<TARGET_PROPERTY:nv_shared_pch,INCLUDE_DIRECTORIES>,;-I>"
            -E -P -x c++-header cmake_pch.hxx -o cmake_pch.hxx.pch.sum -MD -MF cmake_pch.hxx.pch.sum.d
        DEPENDS ${dir}/cmake_pch.hxx ${dir}/cmake_pch.hxx.pch
        DEPFILE ${dir}/cmake_pch.hxx.pch.sum.d
        WORKING_DIRECTORY ${dir} COMMAND_EXPAND_LISTS VERBATIM)
    # Its users wait for this target, and so for the header too: they wait for
    # the custom commands of the targets they depend on, not for their objects.
    add_custom_target(nv_shared_pch_sum DEPENDS ${dir}/cmake_pch.hxx.pch.sum)
endfunction()

# nv_shared_pch(<target>): <target> compiles with the shared precompiled header.
# The driver's -include-pch, not CMake's own reuse of a header, whose
# arguments ccache cannot make relative to the clone.
function(nv_shared_pch target)
    if(TARGET nv_shared_pch)
        target_compile_options(${target} PRIVATE
            "SHELL:-include-pch ${NV_SHARED_PCH_DIR}/cmake_pch.hxx.pch")
        add_dependencies(${target} nv_shared_pch_sum)
    endif()
endfunction()

# nv_add_resources(<target> <name> ...): qt_add_resources, whose libraries copy
# their target's options (the shared precompiled header among them) but not
# what it waits for.
function(nv_add_resources target name)
    qt_add_resources(${target} ${name} ${ARGN} OUTPUT_TARGETS resource_targets)
    if(TARGET nv_shared_pch)
        foreach(resources IN LISTS resource_targets)
            add_dependencies(${resources} nv_shared_pch_sum)
        endforeach()
    endif()
endfunction()

# nv_add_library(<name> SOURCES ... [DEPS ...]): one static library per subsystem folder.
function(nv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC nv_compile_options ${ARG_DEPS})
    nv_unity(${name})
    nv_shared_pch(${name})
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
