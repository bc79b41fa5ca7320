# qlm_messages: the code that protoc makes from proto/, and the schema's descriptor set with its
# comments (qlm_embedded::schema(), "schema.binpb").

find_program(PROTOC protoc REQUIRED)
file(GLOB schema_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/proto/*.proto)
set(messages_dir ${QLM_GENERATED_DIR}/messages)
file(MAKE_DIRECTORY ${messages_dir})
include_directories(SYSTEM ${messages_dir})

foreach(file IN LISTS schema_files)
  get_filename_component(name ${file} NAME_WE)
  list(APPEND QLM_MESSAGE_HEADERS ${messages_dir}/${name}.pb.h)
  list(APPEND message_sources ${messages_dir}/${name}.pb.cc)
endforeach()

add_library(qlm_messages STATIC ${message_sources})
add_custom_command(
  OUTPUT ${QLM_MESSAGE_HEADERS} ${message_sources} ${messages_dir}/schema.binpb
  COMMAND ${PROTOC} -I ${CMAKE_SOURCE_DIR}/proto --cpp_out ${messages_dir} --include_source_info
          --include_imports --descriptor_set_out ${messages_dir}/schema.binpb ${schema_files}
  DEPENDS ${schema_files})
qlm_embed(qlm_messages schema ${messages_dir}/schema.binpb)
add_custom_target(qlm_schema DEPENDS ${QLM_MESSAGE_HEADERS})

add_dependencies(qlm_messages qlm_schema)
target_compile_options(qlm_messages PRIVATE -w)
# Each generated file is large enough to keep a core busy by itself, so they stay apart.
set_target_properties(qlm_messages PROPERTIES UNITY_BUILD OFF)
target_link_libraries(qlm_messages PUBLIC ext::protobuf)

# One QLM_REQUEST_KIND(GetSong, get_song) for each arm of Request; see core/qlm-proto/request_kinds.h.
set(commands_file ${CMAKE_SOURCE_DIR}/proto/commands.proto)
set(request_arm "^ +([A-Za-z]+)Request ([a-z_]+) = [0-9]+")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${commands_file})
file(STRINGS ${commands_file} request_kinds REGEX "${request_arm}")
list(TRANSFORM request_kinds REPLACE "${request_arm}.*" "QLM_REQUEST_KIND(\\1, \\2)")
list(JOIN request_kinds "\n" request_kinds)
file(CONFIGURE OUTPUT ${messages_dir}/request_kinds.inc CONTENT "${request_kinds}\n")
