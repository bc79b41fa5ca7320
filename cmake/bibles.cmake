# `bibles`: the translations that come with the application, made from Debian's SWORD modules.

find_program(MOD2IMP mod2imp REQUIRED)
set(exports_dir ${QLM_GENERATED_DIR}/bibles)
set(bibles_dir ${QLM_SHARE_DIR}/bibles)
file(MAKE_DIRECTORY ${exports_dir})

add_executable(make_bibles tools/bibles/main.cpp tools/bibles/osis_text.cpp)
target_link_libraries(make_bibles PRIVATE qlm_search)
target_precompile_headers(make_bibles REUSE_FROM pch_standard)
set_target_properties(make_bibles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The texts depend on the sources that shape them, not on every relink of the tool.
add_custom_command(
  OUTPUT ${bibles_dir}/provenance.json ${bibles_dir}/kjv.qlmbible ${bibles_dir}/web.qlmbible
  COMMAND ${MOD2IMP} engKJV2006eb > ${exports_dir}/kjv.imp
  COMMAND ${MOD2IMP} engWEB2015eb > ${exports_dir}/web.imp
  COMMAND make_bibles ${exports_dir} ${bibles_dir}
  DEPENDS tools/bibles/main.cpp tools/bibles/osis_text.cpp core/qlm-search/bible/bible_writer.cpp
          core/qlm-search/bible/postings.cpp core/qlm-search/tokens.cpp
  COMMENT "Making the Bible translations")
add_custom_target(bibles DEPENDS ${bibles_dir}/provenance.json)

# Making them again from the same exports must give the same bytes.
add_test(NAME bibles_are_reproducible
  COMMAND sh -c [[out=$(mktemp -d) && trap 'rm -rf "$out"' EXIT && "$1" "$2" "$out" &&
                  for file in provenance.json kjv.qlmbible web.qlmbible; do cmp "$out/$file" "$3/$file" || exit 1; done]]
          sh $<TARGET_FILE:make_bibles> ${exports_dir} ${bibles_dir})
set_tests_properties(bibles_are_reproducible PROPERTIES LABELS qlm_search_tests TIMEOUT ${QLM_CASE_TIMEOUT})
