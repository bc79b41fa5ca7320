// The requests that answer pictures, and those about the fonts that pictures are drawn with.
#pragma once

namespace qlm_ffi {

class Router;

void add_slide_preview_routes(Router& router);
void add_transition_preview_routes(Router& router);
void add_live_frame_routes(Router& router);
void add_font_routes(Router& router);

inline void add_preview_routes(Router& router) {
  add_slide_preview_routes(router);
  add_transition_preview_routes(router);
  add_live_frame_routes(router);
  add_font_routes(router);
}

}  // namespace qlm_ffi
