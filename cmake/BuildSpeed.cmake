# What makes a clean build slow, and the switches that make it faster without changing what it
# checks (the same sources, warnings and sanitizers).
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    set(ilvo_ci ON)
else()
    set(ilvo_ci OFF)
endif()

# Full debug information is a third of gcc's time per file and most of what the linker reads.
# Line tables keep every backtrace and sanitizer report's files and lines, so CI builds, which
# nobody steps through in a debugger, carry only those.
if(EMSCRIPTEN)
    set(ILVO_LINE_TABLES_ONLY OFF)
else()
    option(ILVO_LINE_TABLES_ONLY "Debug information of line tables only (no variables in a debugger)" ${ilvo_ci})
endif()
if(ILVO_LINE_TABLES_ONLY)
    add_compile_options(-g1)
endif()

# Nine tenths of what every source file parses is the standard library. clang (and emscripten's
# clang for the web) reads it from a precompiled header in a fraction of the time; for gcc the
# gain is small and its precompiled headers change which false array-bounds warnings it gives, so
# gcc builds parse the headers. A compiler cache hit costs less than a precompiled header, and
# ccache does not cache compiles that use one unless told to be sloppy, so builds through a
# compiler launcher leave them off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(precompiled_default ON)
else()
    set(precompiled_default OFF)
endif()
option(ILVO_PRECOMPILED_HEADERS "Share precompiled standard headers between the targets" ${precompiled_default})

set(ILVO_STANDARD_HEADERS
    <algorithm> <array> <atomic> <cassert> <chrono> <cmath> <coroutine> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <filesystem> <fstream> <functional> <iterator> <limits> <map> <memory>
    <numeric> <optional> <random> <set> <sstream> <string> <string_view> <system_error> <tuple>
    <type_traits> <typeindex> <unordered_map> <unordered_set> <utility> <variant> <vector>)

# ilvo_share_precompiled_headers(OWNER target [HEADERS extra...] TARGETS targets...)
# The targets share the header built for OWNER, so their compile flags must match its own: the
# compiler refuses a precompiled header built with other code-generation flags (-fPIC, the
# sanitizers) or with a macro it mentions defined differently.
function(ilvo_share_precompiled_headers)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OWNER" "HEADERS;TARGETS")
    if(NOT ILVO_PRECOMPILED_HEADERS)
        return()
    endif()
    target_precompile_headers(${arg_OWNER} PRIVATE ${ILVO_STANDARD_HEADERS} ${arg_HEADERS})
    foreach(target ${arg_TARGETS})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${arg_OWNER})
    endforeach()
endfunction()
