/*
 * Hands one router to each group of live requests in turn, so that a single call registers them
 * all; the resolutions group is declared in its own header.
 */
#include "core/qlm-ffi/dispatch/live/routes.h"

#include "core/qlm-ffi/dispatch/live/resolutions.h"

namespace qlm_ffi {

void add_live_routes(Router& router) {
  add_resolution_routes(router);
  add_going_live_routes(router);
  add_take_routes(router);
  add_layer_routes(router);
  add_stage_routes(router);
  add_live_state_routes(router);
  add_output_routes(router);
  add_timer_routes(router);
  add_logo_routes(router);
  add_transition_setting_routes(router);
  add_placeholder_routes(router);
}

}  // namespace qlm_ffi
