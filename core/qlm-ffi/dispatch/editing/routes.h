// The handlers that the shell's editors call, one family to a file.
#pragma once

namespace qlm_ffi {

// Declared and not included, because the functions below take it only by reference.
class Router;

void add_apply_edit_routes(Router& router);
void add_undo_step_routes(Router& router);
void add_strip_routes(Router& router);
void add_typing_routes(Router& router);
void add_box_routes(Router& router);
void add_snapping_routes(Router& router);
void add_text_line_routes(Router& router);
void add_one_text_routes(Router& router);
void add_derived_slide_routes(Router& router);

// Each family declared above is called once here. One that is declared but not called would leave
// its requests without a handler.
inline void add_editing_routes(Router& router) {
  add_apply_edit_routes(router);
  add_undo_step_routes(router);
  add_strip_routes(router);
  add_typing_routes(router);
  add_box_routes(router);
  add_snapping_routes(router);
  add_text_line_routes(router);
  add_one_text_routes(router);
  add_derived_slide_routes(router);
}

}  // namespace qlm_ffi
