# One test program for each engine module and feature folder; one benchmark program for each area.

qlm_support(test_support tests/support PCH standard USES GTest::gmock ext::base)
qlm_support(engine_support tests/support/engine PCH messages USES test_support ext::protobuf ext::text)
qlm_support(desktop_test_main tests/support/main PCH qt USES GTest::gtest ext::qt)
qlm_support(model_support tests/support/models PCH qt_messages USES engine_support ext::qt ext::input)
qlm_support(element_support tests/support/elements PCH qt USES ext::qt)
qlm_support(ui_support tests/support/ui PCH qt_messages USES model_support element_support qlm_kit)
# Its callers link the engine and the platform, whether as the shared library or as the modules.
qlm_support(process_support tests/support/process PCH qt USES ext::qt)
qlm_support(app_support tests/support/app PCH qt_messages USES ui_support process_support qlm_app)

# Loaded into the real program by the tests that work it from outside.
if(QLM_SANITIZE)
  # A sanitizer's runtime starts its symbolizer with the environment the program began with, the
  # preload included, and an instrumented probe cannot load into that plain program: the report
  # is then lost and the program hangs at its end. This probe is left uninstrumented.
  add_library(probe MODULE tests/support/probe/probe.cpp tests/support/elements/element_tree.cpp)
  target_compile_options(probe PRIVATE -fno-sanitize=all)
  target_link_options(probe PRIVATE -fno-sanitize=all)
  target_link_libraries(probe PRIVATE ext::qt)
else()
  add_library(probe MODULE tests/support/probe/probe.cpp)
  target_link_libraries(probe PRIVATE element_support)
  target_precompile_headers(probe REUSE_FROM pch_qt)
endif()
set_target_properties(probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

foreach(module base domain search import text live frame)
  qlm_tests(qlm_${module}_tests core/qlm-${module} PCH standard USES test_support qlm_${module})
endforeach()
qlm_tests(qlm_proto_tests core/qlm-proto PCH messages USES test_support qlm_proto)
qlm_tests(qlm_store_tests core/qlm-store PCH messages USES test_support qlm_store)
qlm_tests(qlm_ffi_tests core/qlm-ffi PCH messages USES engine_support net_support qlm_ffi phone_support)
# The engine finds the demo content that the build installs beside it.
add_dependencies(qlm_ffi_tests demo_content)
# Listen hears the room there with the speech fixtures.
add_dependencies(qlm_ffi_tests listen_fixtures)
# The assistant door's tests talk to it through the bridge, as an assistant app does.
add_dependencies(qlm_ffi_tests quillmere-mcp)
qlm_tests(qlm_bridge_tests bridge PCH standard USES test_support qlm_base bridge_reply)
qlm_support(net_support tests/support/net PCH standard USES test_support ext::net)
qlm_support(relay_support tests/support/relay PCH messages USES net_support qlm_remote)
qlm_support(phone_support tests/support/phone PCH messages USES relay_support net_support qlm_remote)
qlm_tests(qlm_net_tests core/qlm-net PCH standard USES net_support qlm_net qlm_remote qlm_codec qlm_mcp qlm_ui phone_support)
qlm_tests(qlm_packs_tests core/qlm-packs PCH standard USES net_support qlm_packs)
qlm_tests(qlm_update_tests core/qlm-update PCH standard USES net_support qlm_update)
qlm_tests(qlm_sync_tests core/qlm-sync PCH standard USES net_support qlm_sync)
qlm_tests(qlm_listen_tests core/qlm-listen PCH standard USES net_support qlm_listen)
add_dependencies(qlm_listen_tests listen_fixtures)

add_executable(c_client_tests tests/c_client/main.c)
target_link_libraries(c_client_tests PRIVATE QuillmereCore)
# The library is C++, and a sanitised build of it needs the sanitisers' C++ runtime, which only a
# C++ link brings in. The program itself stays plain C.
if(QLM_SANITIZE)
  set_target_properties(c_client_tests PROPERTIES LINKER_LANGUAGE CXX)
endif()
set_target_properties(c_client_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_property(GLOBAL APPEND PROPERTY QLM_TEST_PROGRAMS c_client_tests)
add_test(NAME c_client_tests COMMAND env -u DISPLAY $<TARGET_FILE:c_client_tests>)
set_tests_properties(c_client_tests PROPERTIES LABELS c_client_tests TIMEOUT ${QLM_CASE_TIMEOUT})

qlm_tests(qlm_platform_tests platform PCH qt USES test_support qlm_platform ext::input DESKTOP)
qlm_tests(qlm_render_tests render PCH qt_messages USES engine_support process_support qlm_render ext::input DESKTOP)

qlm_folders_in(models features)
foreach(feature IN LISTS features)
  qlm_tests(models_${feature}_tests models/${feature} PCH qt_messages
            USES model_support QuillmereCore DESKTOP)
endforeach()

# The assistant's picture after a change is asked for through its door, over loopback.
if(TARGET models_assistant_tests)
  target_link_libraries(models_assistant_tests PRIVATE net_support)
endif()

qlm_tests(app_kit_tests app/kit PCH qt_messages USES ui_support DESKTOP)
qlm_folders_in(app features)
list(REMOVE_ITEM features kit)
foreach(feature IN LISTS features)
  qlm_tests(app_${feature}_tests app/${feature} PCH qt_messages USES app_support DESKTOP)
endforeach()

foreach(needs_demo IN ITEMS app_onboarding_tests models_onboarding_tests)
  if(TARGET ${needs_demo})
    add_dependencies(${needs_demo} demo_content)
  endif()
endforeach()

# The assembled console once more, on screens with twice the pixels.
if(TARGET app_shell_tests)
  add_test(NAME app_shell_tests_at_scale_2
           COMMAND env QLM_DESKTOP_SCALE=2 ${CMAKE_SOURCE_DIR}/tools/with-desktop
                   $<TARGET_FILE:app_shell_tests> --gtest_brief=1 --gtest_filter=OnAir.*)
  set_tests_properties(app_shell_tests_at_scale_2 PROPERTIES LABELS app_shell_tests TIMEOUT ${QLM_PROGRAM_TIMEOUT} COST 100)
endif()

qlm_tests(e2e_tests tests/e2e PCH qt_messages USES app_support net_support phone_support DESKTOP SHARDS 4)
if(TARGET e2e_tests)
  add_dependencies(e2e_tests application probe listen_fixtures)
  # The show editor's words and window sizes once more, on screens with twice the pixels.
  add_test(NAME e2e_show_editing_at_scale_2
           COMMAND env QLM_DESKTOP_SCALE=2 ${CMAKE_SOURCE_DIR}/tools/with-desktop
                   $<TARGET_FILE:e2e_tests> --gtest_brief=1
                   --gtest_filter=ShowEditing.TheEditorFitsTheWindowAtEachSize:ShowEditing.ABox*:ShowEditing.TheWordsSlash*)
  set_tests_properties(e2e_show_editing_at_scale_2 PROPERTIES LABELS e2e_tests TIMEOUT ${QLM_PROGRAM_TIMEOUT} COST 100)
endif()

if(QLM_SANITIZE MATCHES fuzzer)
  qlm_support(fuzz_support tests/fuzz/support PCH messages USES engine_support net_support qlm_ffi)
  file(GLOB fuzz_targets CONFIGURE_DEPENDS tests/fuzz/*.cpp)
  foreach(source IN LISTS fuzz_targets)
    get_filename_component(name ${source} NAME_WE)
    qlm_tool_program(fuzz_${name} PCH messages SOURCES ${source} USES fuzz_support -fsanitize=fuzzer)
  endforeach()
  # The bridge's reply reader is not in the engine's libraries.
  target_link_libraries(fuzz_bridge_reply PRIVATE bridge_reply)
endif()

qlm_support(budget benchmarks PCH standard USES ext::benchmark ext::base)
qlm_support(engine_benchmark_main benchmarks/main/engine PCH standard USES budget)
qlm_support(desktop_benchmark_main benchmarks/main/desktop PCH qt USES budget ext::qt)
set(engine_areas domain store search text live frames engine editing media net collections packs speech updates sync)
qlm_folders_in(benchmarks areas)
list(REMOVE_ITEM areas main run rebuild)
foreach(area IN LISTS areas)
  qlm_sources_in(benchmarks/${area} sources)
  if(area IN_LIST engine_areas)
    qlm_tool_program(${area}_benchmarks PCH messages SOURCES ${sources}
                     USES engine_benchmark_main engine_support qlm_ffi)
    if(area STREQUAL updates)
      target_link_libraries(${area}_benchmarks PRIVATE qlm_platform)
    endif()
    if(area STREQUAL net OR area STREQUAL packs OR area STREQUAL speech OR area STREQUAL updates OR area STREQUAL sync)
      target_link_libraries(${area}_benchmarks PRIVATE net_support qlm_net)
      if(area STREQUAL net)
        target_link_libraries(${area}_benchmarks PRIVATE phone_support qlm_remote)
      endif()
    endif()
  else()
    qlm_tool_program(${area}_benchmarks PCH qt_messages SOURCES ${sources}
                     USES desktop_benchmark_main app_support)
    add_dependencies(${area}_benchmarks application probe)
    # The assistant's figures are taken through its door, over loopback.
    if(area STREQUAL assistant)
      target_link_libraries(${area}_benchmarks PRIVATE net_support)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY QLM_BENCHMARK_PROGRAMS ${area}_benchmarks)
endforeach()

if(TARGET speech_benchmarks)
  add_dependencies(speech_benchmarks listen_fixtures)
endif()
if(TARGET collections_benchmarks)
  add_dependencies(collections_benchmarks demo_content)
endif()
# The soak runs every door at once: phones, the church server and Listen's speech files.
if(TARGET soak_benchmarks)
  target_link_libraries(soak_benchmarks PRIVATE net_support phone_support)
  add_dependencies(soak_benchmarks listen_fixtures)
endif()

# The viewer's benchmark sends keys and reads the screens through an X connection of its own.
if(TARGET viewer_benchmarks)
  target_link_libraries(viewer_benchmarks PRIVATE ext::input)
endif()

qlm_write_list(QLM_TEST_PROGRAMS test_programs.txt)
qlm_write_list(QLM_BENCHMARK_PROGRAMS benchmark_programs.txt)

# The update hand-off's tests swap release folders whose program is this stand-in.
add_executable(update_stand_in tests/support/update/stand_in.c)
set_target_properties(update_stand_in PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(qlm_platform_tests update_stand_in quillmere-verify quillmere-release)
