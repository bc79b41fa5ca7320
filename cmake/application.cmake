# The program, the resources that it finds beside itself, and how both are installed.

add_executable(quillmere app/main.cpp)
target_link_libraries(quillmere PRIVATE qlm_app)
target_precompile_headers(quillmere REUSE_FROM pch_qt_messages)

configure_file(resources/brand/lockup-mark.svg ${QLM_SHARE_DIR}/lockup-mark.svg COPYONLY)
configure_file(resources/desktop/quillmere.svg ${QLM_SHARE_DIR}/icon.svg COPYONLY)

add_custom_target(application ALL)
add_dependencies(application quillmere bibles demo_content quillmere-speech)

install(TARGETS quillmere QuillmereCore RUNTIME DESTINATION bin LIBRARY DESTINATION lib)
install(DIRECTORY ${QLM_SHARE_DIR} DESTINATION share)
install(FILES resources/desktop/quillmere.desktop DESTINATION share/applications)
install(FILES resources/desktop/quillmere.svg DESTINATION share/icons/hicolor/scalable/apps)
# Collection files: known by their extension, or by the manifest that every one begins with.
install(FILES resources/desktop/quillmere-collection.xml DESTINATION share/mime/packages)

# The desktop entry must pass the distribution's own validator, or menus may leave it out.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_is_valid
           COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/resources/desktop/quillmere.desktop)
  set_tests_properties(desktop_entry_is_valid PROPERTIES LABELS app_shell_tests)
endif()
# And the collection type must build into a MIME database, with its extension and its magic.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  add_test(NAME collection_mime_type_is_valid
           COMMAND sh -c "d=$(mktemp -d) && mkdir $d/packages && cp \"$1\" $d/packages/ && \"$2\" $d && \
                          grep -q qlmcollection $d/globs2 && grep -q manifest.qlmmanifest $d/magic; r=$?; rm -rf $d; exit $r"
                   check ${CMAKE_SOURCE_DIR}/resources/desktop/quillmere-collection.xml ${UPDATE_MIME_DATABASE})
  set_tests_properties(collection_mime_type_is_valid PROPERTIES LABELS app_shell_tests)
endif()

# The assistant's stdio bridge, beside the program: a program of its own that links nothing of ours.
# Its reading of the door's replies is a library of its own, for its tests and its fuzz target.
add_library(bridge_reply STATIC bridge/reply.cpp)
add_executable(quillmere-mcp bridge/main.cpp)
target_link_libraries(quillmere-mcp PRIVATE bridge_reply)
add_dependencies(application quillmere-mcp)
install(TARGETS quillmere-mcp RUNTIME DESTINATION bin)

# The update hand-off's signature check, beside the program, and the maker's release tool.
add_executable(quillmere-verify tools/release/verify.cpp)
target_link_libraries(quillmere-verify PRIVATE qlm_platform)
add_dependencies(application quillmere-verify)
install(TARGETS quillmere-verify RUNTIME DESTINATION bin)
add_executable(quillmere-release tools/release/release.cpp)
target_link_libraries(quillmere-release PRIVATE qlm_platform)
