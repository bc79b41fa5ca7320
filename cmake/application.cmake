# The program, the resources that it finds beside itself, and how both are installed.

add_executable(quillmere app/main.cpp)
target_link_libraries(quillmere PRIVATE qlm_app)
target_precompile_headers(quillmere REUSE_FROM pch_qt_messages)

configure_file(resources/brand/lockup-mark.svg ${QLM_SHARE_DIR}/lockup-mark.svg COPYONLY)
configure_file(resources/desktop/quillmere.svg ${QLM_SHARE_DIR}/icon.svg COPYONLY)

add_custom_target(application ALL)
add_dependencies(application quillmere bibles)

install(TARGETS quillmere QuillmereCore RUNTIME DESTINATION bin LIBRARY DESTINATION lib)
install(DIRECTORY ${QLM_SHARE_DIR} DESTINATION share)
install(FILES resources/desktop/quillmere.desktop DESTINATION share/applications)
install(FILES resources/desktop/quillmere.svg DESTINATION share/icons/hicolor/scalable/apps)
