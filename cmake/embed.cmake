# qlm_embed(TARGET NAME FILE...) compiles files into a target.
#
# The header "embedded/NAME.h" then declares qlm_embedded::NAME(), which lists them by file name
# (see core/qlm-base/embedded_file.h).
function(qlm_embed target name)
  set(index 0)
  set(paths "")
  set(assembly ".section .note.GNU-stack,\"\",@progbits\n.section .rodata\n")
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE)
    get_filename_component(file_name ${file} NAME)
    set(start qlm_embedded_${name}_${index})
    list(APPEND paths ${path})
    string(APPEND assembly ".global ${start}, ${start}_end\n.hidden ${start}, ${start}_end\n"
                           ".balign 16\n${start}:\n.incbin \"${path}\"\n${start}_end:\n.byte 0\n")
    string(APPEND symbols "extern \"C\" const char ${start}[], ${start}_end[];\n")
    string(APPEND entries "      {\"${file_name}\", {${start}, ${start}_end}},\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(stem ${QLM_GENERATED_DIR}/embedded/${name})
  file(CONFIGURE OUTPUT ${stem}_bytes.S CONTENT "@assembly@" @ONLY)
  file(CONFIGURE OUTPUT ${stem}.h @ONLY CONTENT [[
#pragma once
#include "core/qlm-base/embedded_file.h"
namespace qlm_embedded {
qlm_base::EmbeddedFiles @name@();
}
]])
  file(CONFIGURE OUTPUT ${stem}.cpp @ONLY CONTENT [[
#include "embedded/@name@.h"
@symbols@
qlm_base::EmbeddedFiles qlm_embedded::@name@() {
  static const qlm_base::EmbeddedFile files[] = {
@entries@  };
  return {files};
}
]])
  target_sources(${target} PRIVATE ${stem}_bytes.S ${stem}.cpp)
  set_source_files_properties(${stem}_bytes.S TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${paths}")
endfunction()
