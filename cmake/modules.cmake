# Helpers that every module uses, so a module's CMakeLists.txt is a few lines.
#
#   zw_library(name SOURCES a.cpp b.cpp DEPS other_lib [SEPARATE])
#                                                         static library, include root is src/
#   zw_test(name SOURCES a_test.cpp DEPS lib [SEPARATE])  GoogleTest binary, registered with CTest
#                                                         (SEPARATE: no unity build, see below)
#   zw_program(name SOURCES main.cpp DEPS lib)            executable
#   zw_bench(name SOURCES a_bench.cpp DEPS lib [SEPARATE]) Google Benchmark binary (built with the rest,
#                                                         so it keeps compiling; run by hand)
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
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

function(zw_test name)
  cmake_parse_arguments(ARG "SEPARATE" "" "SOURCES;DEPS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zw_unity(${name} "${ARG_SEPARATE}" ${ARG_SOURCES})
  if(NOT ZW_SANITIZE)
    if(NOT ZW_TEST_DEBUG_INFO)
      target_compile_options(${name} PRIVATE -g0)
    endif()
    if(ZW_TEST_OG)
      # -Og's flow analysis warns of paths its later passes remove; the code under test keeps the
      # warning at its own optimization level.
      target_compile_options(${name} PRIVATE -Og $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    endif()
  endif()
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
