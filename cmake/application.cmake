# The program, the resources that it finds beside itself, and how both are installed.

add_custom_target(application ALL)
add_dependencies(application QuillmereCore bibles)

file(GLOB entry CONFIGURE_DEPENDS app/main.cpp)
if(entry)
add_executable(quillmere app/main.cpp)
target_link_libraries(quillmere PRIVATE qlm_app)
target_precompile_headers(quillmere REUSE_FROM pch_qt_messages)
add_dependencies(application quillmere)

install(TARGETS quillmere QuillmereCore RUNTIME DESTINATION bin LIBRARY DESTINATION lib)
install(DIRECTORY ${QLM_SHARE_DIR} DESTINATION share)
endif()
