# Helpers that every module uses, so a module's CMakeLists.txt is a few lines.
#
#   zw_library(name SOURCES a.cpp b.cpp DEPS other_lib [SEPARATE])
#                                                         static library, include root is src/
#   zw_test(name SOURCES a_test.cpp DEPS lib [SEPARATE])  GoogleTest binary, registered with CTest
#                                                         (SEPARATE: no unity build, see below)
#   zw_program(name SOURCES main.cpp DEPS lib)            executable
#   zw_bench(name SOURCES a_bench.cpp DEPS lib [SEPARATE]) Google Benchmark binary (built with the rest,
#                                                         so it keeps compiling; measured from
#                                                         make bench's folder)
#   zw_fuzz(name SOURCES a_fuzz.cpp DEPS lib)             libFuzzer target (clang, ZW_FUZZ=ON)

# A library's, a test's or a benchmark's sources compile as one translation unit per
# ZW_UNITY_BATCH files (a unity build): the standard, GoogleTest's and the project's headers are
# parsed once per batch instead of once per file. Names at namespace scope of one file (anonymous
# namespaces and statics included) must then not clash with another's of the same target: a
# target whose files cannot share a unit says SEPARATE, a single file is marked with
# SKIP_UNITY_BUILD_INCLUSION in its module. A source that defines a macro or has a `using
# namespace` directive would change the meaning of the files after it in its batch: it compiles
# alone without being marked. A test's own files compile with -Og (ZW_TEST_OG): the libraries
# they check keep the build's optimization, and a test file costs half the compile time of -O2.
# Tests carry no debug information: nothing reads it, and a crash is
# reproduced in a build that has it (`make asan`, or CMAKE_ARGS=-DZW_TEST_DEBUG_INFO=ON).
function(zw_unity name separate)
  if(NOT ZW_UNITY OR separate)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZW_UNITY_BATCH})
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path})
      file(STRINGS ${path} leaks REGEX "^[ \t]*(#[ \t]*define[ \t]|using[ \t]+namespace[ \t])")
      if(leaks)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

function(zw_library name)
  cmake_parse_arguments(ARG "SEPARATE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  zw_unity(${name} "${ARG_SEPARATE}" ${ARG_SOURCES})
  zw_pch(${name} zw_pch_std)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# The flags of a test's or an unmeasured benchmark's own files (see above).
function(zw_test_flags name)
  if(ZW_SANITIZE)
    # Under the sanitizers a test's own files compile at -O0 and without libFuzzer's coverage
    # hooks, which only the code under test needs: they compile in half the time, and the
    # libraries they check keep the build's level and hooks.
    target_compile_options(${name} PRIVATE -O0)
    if(ZW_FUZZ)
      target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link -fsanitize-coverage=0)
    endif()
  else()
    if(NOT ZW_TEST_DEBUG_INFO)
      target_compile_options(${name} PRIVATE -g0)
    endif()
    if(ZW_TEST_OG)
      # -Og's flow analysis warns of paths its later passes remove; the code under test keeps the
      # warning at its own optimization level.
      target_compile_options(${name} PRIVATE -Og $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    endif()
  endif()
endfunction()

# Precompiled headers (ZW_PCH): the standard headers most files include, and for tests
# GoogleTest, are compiled once per set of flags and reused by every target of that set, so a
# unit no longer parses them (a second a unit). GCC takes a header built under other command-line
# macros when the header never uses them; clang only refuses a macro defined differently. One
# donor per set of flags: libraries and programs, tests, unmeasured benchmarks, fuzz targets.
# A target or file with flags of its own that its header may not match says
# DISABLE_PRECOMPILE_HEADERS (target) or SKIP_PRECOMPILE_HEADERS (file). Under GCC 12 only the
# tests' and unmeasured benchmarks' files (-Og) use one: in optimized code that reads the standard
# headers from a precompiled header it reports false bounds errors inside std::string
# (-Warray-bounds), which -Werror turns into a failed build.
set(ZW_PCH_STD_HEADERS
    <algorithm> <array> <bit> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <map> <memory> <new> <optional> <set> <span> <string> <string_view>
    <unordered_map> <utility> <vector>)
function(zw_pch_donor name)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
if(ZW_PCH)
  zw_pch_donor(zw_pch_std ${ZW_PCH_STD_HEADERS})
  zw_pch_donor(zw_pch_test_std ${ZW_PCH_STD_HEADERS})
  zw_test_flags(zw_pch_test_std)
  zw_pch_donor(zw_pch_test <gtest/gtest.h> <chrono> <filesystem> <fstream> <random> <sstream>
               <thread> ${ZW_PCH_STD_HEADERS})
  zw_test_flags(zw_pch_test)
  target_link_libraries(zw_pch_test PRIVATE GTest::gtest Threads::Threads)
  target_compile_definitions(zw_pch_test PRIVATE ZW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                 ZW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ZW_FUZZ)
    zw_pch_donor(zw_pch_fuzz ${ZW_PCH_STD_HEADERS})
    target_compile_options(zw_pch_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
endif()
function(zw_pch name donor)
  if(NOT ZW_PCH)
    return()
  endif()
  if(donor STREQUAL "zw_pch_std" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_precompile_headers(${name} REUSE_FROM ${donor})
endfunction()

function(zw_test name)
  cmake_parse_arguments(ARG "SEPARATE" "" "SOURCES;DEPS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zw_unity(${name} "${ARG_SEPARATE}" ${ARG_SOURCES})
  zw_test_flags(${name})
  zw_pch(${name} zw_pch_test)
  target_link_options(${name} PRIVATE ${ZW_FAST_LINK_OPTIONS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE ZW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ZW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ZW_TEST_TIMEOUT})
endfunction()

function(zw_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zw_pch(${name} zw_pch_std)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
endfunction()

function(zw_bench name)
  cmake_parse_arguments(ARG "SEPARATE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  zw_unity(${name} "${ARG_SEPARATE}" ${ARG_SOURCES})
  # Outside the measuring build (make bench) a benchmark's own files only need to keep
  # compiling: they build as a test's do, and the libraries they time keep the build's level.
  if(ZW_BENCH_MEASURE)
    zw_pch(${name} zw_pch_std)
  else()
    zw_test_flags(${name})
    zw_pch(${name} zw_pch_test_std)
  endif()
  target_link_options(${name} PRIVATE ${ZW_FAST_LINK_OPTIONS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${name} PRIVATE ZW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(zw_benchmarks ${name})
endfunction()

function(zw_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZW_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  zw_pch(${name} zw_pch_fuzz)
  target_link_options(${name} PRIVATE ${ZW_FAST_LINK_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} -fsanitize=fuzzer)
  add_dependencies(zw_fuzzers ${name})
endfunction()

add_custom_target(zw_benchmarks)
add_custom_target(zw_fuzzers)

# zw_bench_js_peers(<bench target> [DUKTAPE] [MUJS]): links the named script engines' C APIs
# (duktape-dev, libmujs-dev) into a benchmark, defining ZW_HAVE_DUKTAPE / ZW_HAVE_MUJS. Peers
# never link into the product; when one is missing its side of each comparison is left out.
function(zw_bench_js_peers target)
  if(NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(PEER "DUKTAPE;MUJS" "" "" ${ARGN})
  if(PEER_DUKTAPE)
    find_path(ZW_DUKTAPE_INCLUDE duktape.h)
    find_library(ZW_DUKTAPE_LIBRARY duktape)
    if(ZW_DUKTAPE_INCLUDE AND ZW_DUKTAPE_LIBRARY)
      target_compile_definitions(${target} PRIVATE ZW_HAVE_DUKTAPE=1)
      target_include_directories(${target} SYSTEM PRIVATE ${ZW_DUKTAPE_INCLUDE})
      target_link_libraries(${target} PRIVATE ${ZW_DUKTAPE_LIBRARY})
    endif()
  endif()
  if(PEER_MUJS)
    find_path(ZW_MUJS_INCLUDE mujs.h)
    find_library(ZW_MUJS_LIBRARY mujs)
    if(ZW_MUJS_INCLUDE AND ZW_MUJS_LIBRARY)
      target_compile_definitions(${target} PRIVATE ZW_HAVE_MUJS=1)
      target_include_directories(${target} SYSTEM PRIVATE ${ZW_MUJS_INCLUDE})
      target_link_libraries(${target} PRIVATE ${ZW_MUJS_LIBRARY} m)
    endif()
  endif()
endfunction()
