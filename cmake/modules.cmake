# Helpers that every module uses, so a module's CMakeLists.txt is a few lines.
#
#   zw_library(name SOURCES a.cpp b.cpp DEPS other_lib)   static library, include root is src/
#   zw_test(name SOURCES a_test.cpp DEPS lib)             GoogleTest binary, registered with CTest
#   zw_program(name SOURCES main.cpp DEPS lib)            executable
#   zw_bench(name SOURCES a_bench.cpp DEPS lib)           Google Benchmark binary (built with the rest,
#                                                         so it keeps compiling; run by hand)
#   zw_fuzz(name SOURCES a_fuzz.cpp DEPS lib)             libFuzzer target (clang, ZW_FUZZ=ON)

function(zw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

function(zw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE ZW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ZW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

function(zw_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
endfunction()

function(zw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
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
