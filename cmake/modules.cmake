# Modules are declared from their folders, so adding a file edits no list.

# The .cpp files below a folder, relative to the root.
function(qlm_sources_in folder result)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# qlm_module(TARGET FOLDER PCH name USES target... [EXCEPT regex] [MOC])
#
# A static library of the folder's sources outside tests/. A CMakeLists.txt in the folder may add
# to it, such as files to embed.
function(qlm_module target folder)
  cmake_parse_arguments(arg "MOC" "PCH;EXCEPT" "USES" ${ARGN})
  qlm_sources_in(${folder} sources)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(arg_EXCEPT)
    list(FILTER sources EXCLUDE REGEX ${arg_EXCEPT})
  endif()

  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${arg_USES})
  target_precompile_headers(${target} REUSE_FROM pch_${arg_PCH})
  # moc reads only the module's own headers, so it need not wait for the libraries below it to link
  # (by default the kit's moc would wait for the whole shared library).
  set_target_properties(${target} PROPERTIES AUTOMOC ${arg_MOC} AUTOGEN_ORIGIN_DEPENDS OFF
                                             AUTOGEN_TARGET_DEPENDS qlm_schema)

  file(GLOB additions CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
  if(additions)
    add_subdirectory(${folder})
  endif()
endfunction()

# qlm_shared_library(TARGET MODULE...): one shared library of all the modules' objects.
function(qlm_shared_library target)
  add_library(${target} SHARED cmake/empty.cpp)
  foreach(module IN LISTS ARGN)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${module}>)
    get_target_property(externals ${module} LINK_LIBRARIES)
    list(FILTER externals INCLUDE REGEX "^ext::")
    target_link_libraries(${target} PUBLIC ${externals})
  endforeach()
  add_dependencies(${target} qlm_schema)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  if(NOT QLM_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
