# How test and benchmark programs are made. They are built into build/<preset>/tests, which finds
# the resources at ../share as the application does.

include(GoogleTest)

# How long a test may take: one case of an engine program, or a whole desktop program or shard. The
# sanitizers run a program several times slower, so their builds give each longer.
set(QLM_CASE_TIMEOUT 120)
set(QLM_PROGRAM_TIMEOUT 600)
if(QLM_SANITIZE)
  set(QLM_CASE_TIMEOUT 600)
  set(QLM_PROGRAM_TIMEOUT 1800)
endif()

function(qlm_tool_program target)
  cmake_parse_arguments(arg "" "PCH" "SOURCES;USES" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_USES})
  target_precompile_headers(${target} REUSE_FROM pch_${arg_PCH})
  # Tests and their fixtures name their helpers freely, so a unity build leaves them one file a unit.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                             UNITY_BUILD OFF)
  if(NOT target MATCHES "^qlm_(base|domain|proto|text|live|frame|net|platform)_tests$")
    add_dependencies(${target} bibles)
  endif()
  # The speech helper is run, never linked: programs need it beside them, and compiling needs it not.
  add_dependencies(${target} quillmere-speech)
endfunction()

# qlm_support(TARGET FOLDER PCH name USES target...): shared fixtures from one folder.
function(qlm_support target folder)
  cmake_parse_arguments(arg "" "PCH" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC cmake/empty.cpp ${sources})
  target_link_libraries(${target} PUBLIC ${arg_USES})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(${target} REUSE_FROM pch_${arg_PCH})
endfunction()

# qlm_tests(TARGET FOLDER PCH name USES target... [DESKTOP [SHARDS n]])
#
# A test program of everything in a tests/ folder below FOLDER. CTest runs each of its cases apart;
# a DESKTOP program instead has a QApplication and runs whole, on a desktop of its own. With SHARDS,
# CTest runs it as that many parts side by side, each with its share of the cases and a desktop of
# its own, so one long program does not hold up the whole run.
function(qlm_tests target folder)
  cmake_parse_arguments(arg "DESKTOP" "PCH;SHARDS" "USES" ${ARGN})
  qlm_sources_in(${folder} sources)
  list(FILTER sources INCLUDE REGEX "(^|/)tests/")
  if(NOT sources)
    return()
  endif()

  qlm_tool_program(${target} PCH ${arg_PCH} SOURCES ${sources} USES ${arg_USES})
  set_property(GLOBAL APPEND PROPERTY QLM_TEST_PROGRAMS ${target})
  if(arg_DESKTOP)
    target_link_libraries(${target} PRIVATE desktop_test_main)
    if(arg_SHARDS AND arg_SHARDS GREATER 1)
      math(EXPR last "${arg_SHARDS} - 1")
      foreach(shard RANGE ${last})
        add_test(NAME ${target}_${shard}
                 COMMAND env GTEST_TOTAL_SHARDS=${arg_SHARDS} GTEST_SHARD_INDEX=${shard}
                         ${CMAKE_SOURCE_DIR}/tools/with-desktop $<TARGET_FILE:${target}> --gtest_brief=1)
        set_tests_properties(${target}_${shard} PROPERTIES LABELS ${target} TIMEOUT ${QLM_PROGRAM_TIMEOUT} COST 100)
      endforeach()
    else()
      add_test(NAME ${target}
               COMMAND ${CMAKE_SOURCE_DIR}/tools/with-desktop $<TARGET_FILE:${target}> --gtest_brief=1)
      set_tests_properties(${target} PROPERTIES LABELS ${target} TIMEOUT ${QLM_PROGRAM_TIMEOUT} COST 100)
    endif()
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${target} TIMEOUT ${QLM_CASE_TIMEOUT})
  endif()
endfunction()

# The names of the folders directly below one.
function(qlm_folders_in folder result)
  file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_SOURCE_DIR}/${folder}/*)
  list(FILTER entries EXCLUDE REGEX "\\.")
  set(${result} ${entries} PARENT_SCOPE)
endfunction()

# Writes a global list property to a file, one entry a line, for ./check and benchmarks/run.
function(qlm_write_list property file)
  get_property(entries GLOBAL PROPERTY ${property})
  list(JOIN entries "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/${file} "${lines}\n")
endfunction()
